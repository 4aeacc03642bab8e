#pragma once

#include "PrinterText.h"
#include "ShortText.h"
#include "SixByteReal.h"

#include <cstdint>

// The receipt's working fields; after a receipt they hold its last item line.
struct ReceiptFields {
    PrinterText ReceiptChannel;
    ShortText<1> ReceiptQuantityText;
    ShortText<30> ReceiptArticleText;
    ShortText<5> ReceiptOilText;
    SixByteReal ReceiptOil;
    std::int32_t ReceiptDotPos = 0;  // first "." in ReceiptOilText, from 1; 0 when none
    ShortText<5> ReceiptKmText;
    std::int32_t ReceiptKm = 0;
};
