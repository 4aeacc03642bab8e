// A till on a machine without any printer: the dialog cannot come up, and "Total" cannot
// print, but the sale stays for when a printer is there. Its own program, because the
// application's printer is chosen once per run.
#include "TillForm.h"
#include "Printers.h"
#include "SaleColumns.h"
#include "support/GuiTest.h"
#include "support/PdfPrinter.h"
#include "support/TempDrive.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>

using Till::TForm1;

namespace {

const std::string NoPrinter = "Zur Zeit ist kein Standard-Drucker gew\xE4hlt.";

TEST(TillWithoutPrinter, NeitherDialogNorReceiptAndTheSaleStays)
{
    const NoPdfPrinter noPdfPrinter;
    if (PrintServerNamesADefaultPrinter())
        GTEST_SKIP() << "this machine's print server names a default printer";
    TempDrive drive;
    drive.WriteDataFile({Article("4000000000250", "Roggenbrot", "2.5")});
    ErrorBoxes boxes;
    // A dialog that came up all the same is counted and cancelled, not left waiting.
    int dialogs = 0;
    const PrintDialogAnswers answers([&dialogs](const std::vector<std::string>&) {
        ++dialogs;
        return TPrintDialogAnswer{.confirmed = false, .printer = {}, .copies = 1};
    });
    TForm1 form;
    ShowAndSettle(form);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{NoPrinter});
    EXPECT_EQ(dialogs, 0);

    ClickInto(form.Edit1.Widget());
    QTest::keyClicks(form.Edit1.LineEdit(), "4000000000250");
    EXPECT_EQ(form.StringGrid1.Cell(ArticleColumn, 1), "");  // the table never loaded: no article found
    EXPECT_EQ(form.SaleStateForTests().CurrentRow, 1);

    QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{NoPrinter, NoPrinter}));
    EXPECT_EQ(form.SaleStateForTests().CurrentRow, 1);
    EXPECT_TRUE(form.ReceiptChannelForTests().Pages().empty());
}

}  // namespace
