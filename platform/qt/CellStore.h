#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// The texts of a grid by column and row, for any row number; an unset cell is empty.
class CellStore {
public:
    const std::string& Get(int col, int row) const;
    void Set(int col, int row, std::string_view text);

private:
    static std::uint64_t Key(int col, int row)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32)
               | static_cast<std::uint32_t>(col);
    }
    std::unordered_map<std::uint64_t, std::string> cells_;
};
