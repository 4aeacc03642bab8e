// Receipts from the real till window through a real print server: its queue writes each
// job as a PDF into the test's own folder, where it is read back. Runs beside the private
// server that cups/with_private_cupsd --queue Bon starts.
#include "TillForm.h"
#include "Printers.h"
#include "SaleColumns.h"
#include "support/GuiTest.h"
#include "support/FilesOnDisk.h"
#include "support/Pdf.h"
#include "support/PrivateCups.h"
#include "support/ScanWhilePrinting.h"
#include "support/ScopedEnv.h"
#include "support/TempDrive.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

using Till::TForm1;

namespace {

// Follows a sale from the scan to the finished job and compares what the queue printed with the
// page that the receipt channel kept.
TEST(TillThroughCups, TheReceiptReachesThePrintQueue)
{
    if (!PrivateCups::Running())
        GTEST_SKIP() << "needs the private print server of cups/with_private_cupsd";
    // Hides a folder set in the caller's environment for the length of the test; the old value
    // comes back at the end.
    const ScopedEnv noPdfPrinter("PLIMSORIA_PDF_DIR", std::nullopt);
    ASSERT_EQ(DefaultPrinterName(), "PDF");

    TempDrive drive;
    drive.WriteDataFile({Article("4000000000035", "Vollmilch 1 l", "0.35"),
                         Article("4000000001275", "Grillkohle", "12.75")});
    // Filled by the dialog's answer while the form starts up, so it can be checked only after
    // ShowAndSettle.
    std::vector<std::string> offered;
    const PrintDialogAnswers answers([&offered](const std::vector<std::string>& printers) {
        offered = printers;
        return TPrintDialogAnswer{.confirmed = true, .printer = "PDF", .copies = 1};
    });
    ErrorBoxes boxes;
    TForm1 form;
    ShowAndSettle(form);
    // Two queues of the server, and beside them the printer that writes PDF files without a queue.
    EXPECT_EQ(offered, (std::vector<std::string>{"Bon", "PDF", "PDF-Datei"}));

    ClickInto(form.Edit1.Widget());
    QTest::keyClicks(form.Edit1.LineEdit(), "4000000000035");
    QTest::keyClicks(form.Edit1.LineEdit(), "4000000001275x3");
    // Counted before the click, since the server may finish the job at any moment after it. Jobs
    // of earlier tests stay in the count, so only the difference tells something.
    const int jobsBefore = PrivateCups::CompletedJobs("PDF");
    QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
    Settle();
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    ASSERT_EQ(form.ReceiptChannelForTests().Pages().size(), 1u);

    // Something else prints meanwhile, later than the receipt: it is not taken for the receipt.
    const int otherJobsBefore = PrivateCups::CompletedJobs("Bon");
    const fs::path other = drive.Root() / "anderer-auftrag.txt";
    WriteAll(other, "Anderer Auftrag\n");
    PrivateCups::Tool(QStringLiteral("lp"), {QStringLiteral("-d"), QStringLiteral("Bon"), QString::fromStdString(other.string())});
    // Both jobs must be done before the lines are read; otherwise the later job might not be there
    // yet to be mistaken for the receipt.
    ASSERT_TRUE(PrivateCups::AwaitCompletedJobs("PDF", jobsBefore + 1)) << "no job done by the print queue";
    ASSERT_TRUE(PrivateCups::AwaitCompletedJobs("Bon", otherJobsBefore + 1)) << "the other job was not printed";
    const std::vector<std::string> lines = PrivateCups::LastJobLines("PDF");
    EXPECT_EQ(lines, Normalised(form.ReceiptChannelForTests().Pages()[0]));
    // 3 x 12.75 is 38.25, cut and not rounded to 38.2; the kilometres are 20 times the uncut
    // value, 765.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "3 Grillkohle 38.2 765"), lines.end());
}

// The print server takes its time with a job while the window's events run: a scan typed
// then starts the next sale, and both receipts come out of the queue.
TEST(TillThroughCups, AScanTypedWhileTheReceiptPrintsStartsTheNextSale)
{
    if (!PrivateCups::Running())
        GTEST_SKIP() << "needs the private print server of cups/with_private_cupsd";
    const ScopedEnv noPdfPrinter("PLIMSORIA_PDF_DIR", std::nullopt);
    TempDrive drive;
    drive.WriteDataFile({Article("4000000000035", "Vollmilch 1 l", "0.35"),
                         Article("4000000001275", "Grillkohle", "12.75")});
    Application->SetPrintDialogSink([](const std::vector<std::string>&) {
        return TPrintDialogAnswer{.confirmed = true, .printer = "PDF", .copies = 1};
    });
    ErrorBoxes boxes;
    TForm1 form;
    ShowAndSettle(form);
    Application->SetPrintDialogSink(nullptr);
    ClickInto(form.Edit1.Widget());
    QTest::keyClicks(form.Edit1.LineEdit(), "4000000000035");
    // Compares whole lines, so a line with another quantity or total does not count as found.
    const auto printed = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };

    const int jobsBefore = PrivateCups::CompletedJobs("PDF");
    ClickTotalAndScanWhileItPrints(form, "4000000001275", false);
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    ASSERT_TRUE(PrivateCups::AwaitCompletedJobs("PDF", jobsBefore + 1)) << "no job done by the print queue";
    // Read before the second receipt is printed, because afterwards the queue's last job is
    // another one.
    const std::vector<std::string> first = PrivateCups::LastJobLines("PDF");
    EXPECT_EQ(first, Normalised(form.ReceiptChannelForTests().Pages().at(0)));
    // 0.35 is cut to 0.3, while 0.35 x 20 gives 7 km. The scan made during printing must be
    // missing here, or it slipped into the sale being printed.
    EXPECT_TRUE(printed(first, "1 Vollmilch 1 l 0.3 7"));
    EXPECT_FALSE(printed(first, "1 Grillkohle 12.7 255"));
    // Row 1 again, not row 2: the reset had cleared the first sale before the scan was entered.
    EXPECT_EQ(form.StringGrid1.Cell(ArticleColumn, 1), "Grillkohle");
    EXPECT_EQ(form.SaleStateForTests().CurrentRow, 1);

    QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
    Settle();
    // Still counted from jobsBefore, so exactly the second receipt is awaited even though the
    // first is already done.
    ASSERT_TRUE(PrivateCups::AwaitCompletedJobs("PDF", jobsBefore + 2)) << "no second job done by the print queue";
    const std::vector<std::string> next = PrivateCups::LastJobLines("PDF");
    // The second receipt holds the new sale alone: 12.75 is cut to 12.7 and gives 255 km, and
    // nothing of the first sale comes back.
    EXPECT_TRUE(printed(next, "1 Grillkohle 12.7 255"));
    EXPECT_FALSE(printed(next, "1 Vollmilch 1 l 0.3 7"));
    EXPECT_TRUE(boxes.texts.empty());
}

}  // namespace
