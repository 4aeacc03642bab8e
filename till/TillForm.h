/*
 * Declares a form that exposes its controls and handlers publicly and keeps the sale state and
 * receipt fields as private bases. Code outside the class therefore cannot convert a form to
 * either base; the ForTests accessors hand out const references instead, which stay valid as long
 * as the form does.
 */
#pragma once

#include "ArticleRecord.h"
#include "ArticleEntries.h"
#include "Edit.h"
#include "Form.h"
#include "ReceiptFields.h"
#include "SaleState.h"
#include "StdCtrls.h"
#include "StringGrid.h"

namespace Till {

// The till's window "Kassenscanner" and its three handlers.
class TForm1 : public TForm, private SaleState, private ReceiptFields {
public:
    TForm1();

    TStringGrid StringGrid1;
    TEdit Edit1;
    TLabel Label1;
    TButton Button1;
    TLabel Label2;
    TImage Image1;

    void StringGrid1Enter();
    void Edit1Change();
    void Button1Click();

    // For tests: what the handlers share, the article table and the receipt's channel.
    const SaleState& SaleStateForTests() const { return *this; }
    const ArticleEntries& ArticleTableForTests() const { return ArticleTable; }
    const PrinterText& ReceiptChannelForTests() const { return ReceiptChannel; }

private:
    void LoadArticleTable();
    void CompleteEntry(const std::string& barcode);
    void Correction(const std::string& text);
    void MakeTotalOilText();
    void MakeTotalKmText();
    void ShowTotals();
    void WriteHeaders();
    void WriteReceiptHeading();
    bool IsSaleLine(std::int32_t row) const;
    void WriteItemLine(std::int32_t row);
    void MakeReceiptOilText(std::int32_t row);
    void MakeReceiptKmText(std::int32_t row);
    void WriteReceiptFoot();
    void ClearSale(std::int32_t lastRow);

    ArticleEntries ArticleTable;
    // Belongs to the form rather than to a single call, so its contents last from one method call
    // to the next.
    ArticleRecord LoadBuffer;
};

}  // namespace Till
