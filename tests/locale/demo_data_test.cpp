// The till on the demo's data file, which makedatafile wrote in the same environment: it
// reads the oil equivalents with the decimal mark it took from there and sells the samples.
#include "DecimalMark.h"
#include "TillForm.h"
#include "SaleColumns.h"
#include "support/GuiTest.h"
#include "support/PdfPrinter.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

using Till::TForm1;

// A text of the till with the decimal mark of this run in place of the point.
std::string Marked(std::string text)
{
    std::replace(text.begin(), text.end(), '.', DecimalMark());
    return text;
}

std::vector<std::string> RowOf(const TForm1& form, int row)
{
    std::vector<std::string> cells;
    for (int col = 0; col < SaleColumnCount; ++col)
        cells.push_back(form.StringGrid1.Cell(col, row));
    return cells;
}

// What the start left in the environment, read as the C library reads it: UTF-8 characters
// and the decimal mark the given variables meant.
TEST(DemoData, TheEnvironmentNamesUtf8CharactersAndKeepsItsDecimalMark)
{
    const char* expected = std::getenv("EXPECTED_DECIMAL_MARK");
    ASSERT_NE(expected, nullptr) << "run by demo_data_under";
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "a variable names a locale the system lacks";
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    EXPECT_EQ(ReadDecimalMarkFromLocale(), expected[0]);
    std::setlocale(LC_ALL, before.c_str());
}

TEST(DemoData, TheSamplesSellWithTheEnvironmentsDecimalMark)
{
    const char* expected = std::getenv("EXPECTED_DECIMAL_MARK");
    ASSERT_NE(expected, nullptr) << "run by demo_data_under";
    ASSERT_EQ(DecimalMark(), expected[0]) << "the till took another mark from the environment";

    const char* receipts = std::getenv("PLIMSORIA_PDF_DIR");
    ASSERT_NE(receipts, nullptr) << "run by demo_data_under";
    PdfPrinter printer(receipts);
    ErrorBoxes boxes;
    TForm1 form;
    ShowAndSettle(form);
    ClickInto(form.Edit1.Widget());
    ASSERT_EQ(form.SaleStateForTests().ArticleCount, 100);

    for (const char* typed : {"2100047110132", "2120047113254", "x3"})  // milk, charcoal, x3
        QTest::keyClicks(form.Edit1.LineEdit(), typed);

    EXPECT_EQ(RowOf(form, 1), (std::vector<std::string>{"1", "Vollmilch 1 l", Marked("0.35"), "7"}));
    EXPECT_EQ(RowOf(form, 2), (std::vector<std::string>{"3", "Grillkohle 10 kg", Marked("38.25"), "765"}));
    EXPECT_EQ(form.Label1.Caption(), Marked("Total Erdoelaequivalent =  38.6"));
    EXPECT_EQ(form.Label2.Caption(), "Total km mit 5-L Auto   =   772");
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
}

}  // namespace
