/*
 * Declares the till's form, which owns its controls, the article table and, through two private
 * base classes, the working values its handlers share between calls. Outside code reads those
 * values through const references.
 */
#pragma once

#include "ArticleRecord.h"
#include "ArticleTable.h"
#include "Edit.h"
#include "Form.h"
#include "ReceiptFields.h"
#include "SaleState.h"
#include "StdCtrls.h"
#include "StringGrid.h"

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

    // The base is private, so this conversion works only inside the class; callers get a live
    // view, not a copy.
    const SaleState& State() const { return *this; }
    const ArticleEntries& Articles() const { return ArticleTable; }
    const PrinterText& Receipt() const { return ReceiptChannel; }

private:
    void LoadArticleTable();
    void CompleteEntry(const std::string& barcode);
    void Correction(const std::string& text);
    void MakeTotalOilText();
    void MakeTotalKmText();
    void ShowTotals();
    void WriteHeaders();
    void WriteReceiptHeading();
    void WriteItemLine(std::int32_t row);
    void WriteReceiptFoot();
    void ClearSale(std::int32_t lastRow);

    ArticleEntries ArticleTable;
    // Holds one record at a time; each read of the load reuses it before the fields go to the
    // table.
    ArticleRecord LoadBuffer;
};
