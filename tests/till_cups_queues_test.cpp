// The printer choice against a real print server with the queues Bon, PDF (its default)
// and Rolle: a cancelled print dialog keeps whatever printer was chosen, and a job the
// server refuses is no receipt.
// Runs beside the private server that cups/with_private_cupsd --queue Bon --queue Rolle starts.
#include "Form1.h"
#include "Printers.h"
#include "PrinterText.h"
#include "support/GuiTest.h"
#include "support/PdfPrinter.h"
#include "support/PrivateCups.h"
#include "support/TempDrive.h"

#include <QLineEdit>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

using Till::TForm1;

namespace {

constexpr char SecondQueue[] = "Bon";

int JobsOf(const std::string& queue)
{
    return PrivateCups::Tool(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                                        QStringLiteral("-o"), QString::fromStdString(queue)})
        .count(QString::fromStdString(queue + "-"));
}

class TillOnThreeQueues : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateCups::Running())
            GTEST_SKIP() << "needs the private print server of cups/with_private_cupsd --queue Bon --queue Rolle";
        ASSERT_EQ(DefaultPrinterName(), "PDF");
    }

    // Confirms a choice in the dialog, as a user would.
    void Choose(const std::string& printer)
    {
        TPrintDialog::SetTestAnswer([printer](const std::vector<std::string>&) {
            return TPrintDialog::Answer{.confirmed = true, .printer = printer, .copies = 1};
        });
        ASSERT_TRUE(TPrintDialog(owner_.Edit1).Execute());
        TPrintDialog::SetTestAnswer(nullptr);
    }

    TempDrive drive_;
    PdfPrinter pdf_{drive_.Root() / "receipts"};
    ErrorBoxes boxes_;
    TForm1 owner_;
};

TEST_F(TillOnThreeQueues, ACancelledDialogKeepsTheChosenPrinterWhateverItIs)
{
    for (const std::string& printer : {std::string(SecondQueue), std::string("PDF"), std::string(PdfPrinterName)}) {
        SCOPED_TRACE(printer);
        Choose(printer);
        // The real dialog this time, cancelled as soon as it is up.
        TPrintDialog::SetTestAnswer(nullptr);
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        EXPECT_FALSE(TPrintDialog(owner_.Edit1).Execute());

        EXPECT_EQ(Printer().Name(), printer);
        QPrinter& device = Printer().Device();
        if (printer == PdfPrinterName) {
            EXPECT_EQ(device.outputFormat(), QPrinter::PdfFormat);
        } else {
            EXPECT_EQ(device.outputFormat(), QPrinter::NativeFormat);
            EXPECT_EQ(device.printerName().toStdString(), printer);
        }
    }

    // And the next job goes where the till says it goes.
    Choose(SecondQueue);
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    TPrintDialog(owner_.Edit1).Execute();
    const int before = JobsOf(SecondQueue);
    PrinterText channel;
    channel.Bind();
    channel.Open();
    channel.Write("Beleg");
    channel.LineEnd();
    channel.Close();
    EXPECT_EQ(JobsOf(SecondQueue), before + 1);
}

TEST_F(TillOnThreeQueues, AJobThePrintServerRefusesIsNoReceiptAndTheSaleStays)
{
    drive_.WriteDataFile({Article("4000000000035", "Vollmilch 1 l", "0.35")});
    TPrintDialog::SetTestAnswer([](const std::vector<std::string>&) {
        return TPrintDialog::Answer{.confirmed = true, .printer = SecondQueue, .copies = 1};
    });
    TForm1 form;
    ShowAndSettle(form);
    TPrintDialog::SetTestAnswer(nullptr);
    ClickInto(form.Edit1.Widget());
    QTest::keyClicks(form.Edit1.LineEdit(), "4000000000035");

    PrivateCups::Tool(QStringLiteral("cupsreject"), {QString::fromLatin1(SecondQueue)});
    QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{"Ausgew\xE4hlter Drucker ist ung\xFCltig."});
    EXPECT_EQ(form.SaleStateForTests().CurrentRow, 1);
    EXPECT_EQ(form.StringGrid1.Cell(1, 1), "Vollmilch 1 l");

    PrivateCups::Tool(QStringLiteral("cupsaccept"), {QString::fromLatin1(SecondQueue)});
    QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(form.SaleStateForTests().CurrentRow, 0);
}

}  // namespace
