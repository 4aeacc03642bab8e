#include "CellStore.h"

namespace {
const std::string Empty;
}

const std::string& CellStore::Get(int col, int row) const
{
    const auto found = cells_.find(Key(col, row));
    return found == cells_.end() ? Empty : found->second;
}

void CellStore::Set(int col, int row, std::string_view text)
{
    if (text.empty())
        cells_.erase(Key(col, row));  // empty cells cost nothing, so a cleared grid stays small
    else
        cells_.insert_or_assign(Key(col, row), std::string(text));
}
