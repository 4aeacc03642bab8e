#pragma once

// The columns of the sale grid; row 0 holds their headers, each sale line one row.
enum SaleColumn : int {
    QuantityColumn = 0,  // "Anzahl"
    ArticleColumn = 1,   // "Artikel": the article's description
    OilColumn = 2,       // "Erdoelaequivalent L"
    KmColumn = 3,        // "km mit 5-L Auto"
};
inline constexpr int SaleColumnCount = 4;
