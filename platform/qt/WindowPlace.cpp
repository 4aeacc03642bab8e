#include "WindowPlace.h"

#include <algorithm>

namespace {

// One axis: the far edge back inside the area, then the near edge, which wins where both
// cannot be inside.
int PlaceOnAxis(int position, int size, int areaStart, int areaSize)
{
    return std::max(std::min(position, areaStart + areaSize - size), areaStart);
}

}  // namespace

QPoint PlaceOnScreen(const QRect& outer, const QRect& area)
{
    return {PlaceOnAxis(outer.x(), outer.width(), area.x(), area.width()),
            PlaceOnAxis(outer.y(), outer.height(), area.y(), area.height())};
}
