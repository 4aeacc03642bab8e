// The printer choice against a real print server with the queues Bon, PDF (its default)
// and Rolle: the print dialog shown again offers the printer in use, confirming or
// cancelling it keeps that printer, and a job the server refuses is no receipt.
// Runs beside the private server that cups/with_private_cupsd --queue Bon --queue Rolle starts.
#include "TillForm.h"
#include "PrintDialog.h"
#include "Printers.h"
#include "SaleColumns.h"
#include "PrinterText.h"
#include "support/GuiTest.h"
#include "support/PdfPrinter.h"
#include "support/PrivateCups.h"
#include "support/RealPrintDialog.h"
#include "support/TempDrive.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using Till::TForm1;

namespace {

constexpr char SecondQueue[] = "Bon";
const std::vector<std::string> Queues = {"Bon", "PDF", "Rolle"};

int JobsOf(const std::string& queue)
{
    return PrivateCups::Tool(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                                        QStringLiteral("-o"), QString::fromStdString(queue)})
        .count(QString::fromStdString(queue + "-"));
}

// One job of one line on the application's printer.
void PrintOneLine()
{
    PrinterText channel;
    channel.Bind();
    channel.Open();
    channel.Write("Beleg");
    channel.LineEnd();
    channel.Close();
}

// Shows the real print dialog and lets `answer` work it as a person would, once Qt and the
// till have set it up; true when it was confirmed.
bool AnswerTheRealDialog(TControl& owner, const std::function<void(QPrintDialog&)>& answer)
{
    Application->SetPrintDialogSink(nullptr);
    WhenThePrintDialogIsShown(answer);
    return TPrintDialog(owner).Execute();
}

QComboBox& PrinterChoice(QPrintDialog& dialog)
{
    auto* printers = dialog.findChild<QComboBox*>(QString::fromLatin1(QtPrintDialogPart::Printers));
    EXPECT_NE(printers, nullptr) << "Qt's print dialog has no printer choice \"printers\"";
    return *printers;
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
        const PrintDialogAnswers answers([printer](const std::vector<std::string>&) {
            return TPrintDialogAnswer{.confirmed = true, .printer = printer, .copies = 1};
        });
        ASSERT_TRUE(TPrintDialog(owner_.Edit1).Execute());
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
        Application->SetPrintDialogSink(nullptr);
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
    PrintOneLine();
    EXPECT_EQ(JobsOf(SecondQueue), before + 1);
}

// Prints one line on the application's printer and checks it reached the printer named, and
// no other one.
void ExpectTheNextJobOn(const std::string& printer, const PdfPrinter& pdf)
{
    std::vector<int> before;
    for (const std::string& queue : Queues)
        before.push_back(JobsOf(queue));
    const std::size_t filesBefore = pdf.Files().size();
    PrintOneLine();
    for (std::size_t k = 0; k < Queues.size(); ++k)
        EXPECT_EQ(JobsOf(Queues[k]), before[k] + (Queues[k] == printer ? 1 : 0)) << "jobs of " << Queues[k];
    EXPECT_EQ(pdf.Files().size(), filesBefore + (printer == PdfPrinterName ? 1 : 0)) << "receipts of PDF-Datei";
    if (printer != PdfPrinterName) {
        ASSERT_TRUE(PrivateCups::AwaitCompletedJobs(printer, JobsOf(printer)));
        EXPECT_EQ(PrivateCups::LastJobLines(printer), std::vector<std::string>{"Beleg"});
    }
}

// A cashier picks a printer at start, comes back to the grid before the first scan and
// answers the dialog again: with Return it prints where it did, with Escape too.
TEST_F(TillOnThreeQueues, TheDialogShownAgainOffersThePrinterInUse)
{
    for (const std::string& inUse : {std::string("Bon"), std::string("PDF"), std::string(PdfPrinterName)}) {
        for (const bool confirmed : {true, false}) {
            SCOPED_TRACE(inUse + (confirmed ? ", confirmed" : ", cancelled"));
            ASSERT_TRUE(AnswerTheRealDialog(owner_.Edit1, [&inUse](QPrintDialog& dialog) {
                QComboBox& printers = PrinterChoice(dialog);
                printers.setCurrentIndex(printers.findText(QString::fromStdString(inUse)));
                QTest::keyClick(&dialog, Qt::Key_Return);
            }));
            ASSERT_EQ(Printer().Name(), inUse);

            std::string offered;
            EXPECT_EQ(AnswerTheRealDialog(owner_.Edit1,
                                          [&offered, confirmed](QPrintDialog& dialog) {
                                              offered = PrinterChoice(dialog).currentText().toStdString();
                                              QTest::keyClick(&dialog, confirmed ? Qt::Key_Return : Qt::Key_Escape);
                                          }),
                      confirmed);
            EXPECT_EQ(offered, inUse);
            EXPECT_EQ(Printer().Name(), inUse);
            ExpectTheNextJobOn(inUse, pdf_);
        }
    }
}

TEST_F(TillOnThreeQueues, AJobThePrintServerRefusesIsNoReceiptAndTheSaleStays)
{
    drive_.WriteDataFile({Article("4000000000035", "Vollmilch 1 l", "0.35")});
    Application->SetPrintDialogSink([](const std::vector<std::string>&) {
        return TPrintDialogAnswer{.confirmed = true, .printer = SecondQueue, .copies = 1};
    });
    TForm1 form;
    ShowAndSettle(form);
    Application->SetPrintDialogSink(nullptr);
    ClickInto(form.Edit1.Widget());
    QTest::keyClicks(form.Edit1.LineEdit(), "4000000000035");

    PrivateCups::Tool(QStringLiteral("cupsreject"), {QString::fromLatin1(SecondQueue)});
    QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{"Ausgew\xE4hlter Drucker ist ung\xFCltig."});
    EXPECT_EQ(form.SaleStateForTests().CurrentRow, 1);
    EXPECT_EQ(form.StringGrid1.Cell(ArticleColumn, 1), "Vollmilch 1 l");

    PrivateCups::Tool(QStringLiteral("cupsaccept"), {QString::fromLatin1(SecondQueue)});
    QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(form.SaleStateForTests().CurrentRow, 0);
}

}  // namespace
