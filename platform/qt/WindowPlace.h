#pragma once

#include <QPoint>
#include <QRect>

// Where a window of that outer rectangle goes on a screen's area: its own place where it
// fits; else moved, never resized, so that as much as possible shows, top-left corner first.
QPoint PlaceOnScreen(const QRect& outer, const QRect& area);
