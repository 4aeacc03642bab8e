// A receipt from the real till window through a real print server: its cups-pdf queue
// writes the job as a PDF, which is read back. Runs beside the private server that
// cups/with_private_cupsd starts.
#include "Form1.h"
#include "Printers.h"
#include "support/GuiTest.h"
#include "support/ScopedEnv.h"
#include "support/Pdf.h"
#include "support/TempDrive.h"

#include <QDeadlineTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

using Till::TForm1;

namespace {

// cups-pdf writes a job into ~/PDF under a name made from its title.
std::optional<fs::path> NewestPdfSince(fs::file_time_type since)
{
    const fs::path dir = fs::path(std::getenv("HOME")) / "PDF";
    std::optional<fs::path> newest;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir, ignored))
        if (entry.path().extension() == ".pdf" && entry.last_write_time() >= since
            && (!newest || entry.last_write_time() > fs::last_write_time(*newest)))
            newest = entry.path();
    return newest;
}

TEST(TillThroughCups, TheReceiptReachesThePrintQueue)
{
    if (std::getenv("CUPS_SERVER") == nullptr)
        GTEST_SKIP() << "needs the private print server of cups/with_private_cupsd";
    const ScopedEnv noPdfPrinter("PLIMSORIA_PDF_DIR", std::nullopt);
    ASSERT_EQ(DefaultPrinterName(), "PDF");

    TempDrive drive;
    drive.WriteDataFile({Article("4000000000035", "Vollmilch 1 l", "0.35"),
                         Article("4000000001275", "Grillkohle", "12.75")});
    std::vector<std::string> offered;
    TPrintDialog::SetTestAnswer([&offered](const std::vector<std::string>& printers) {
        offered = printers;
        return TPrintDialog::Answer{.confirmed = true, .printer = "PDF", .copies = 1};
    });
    ErrorBoxes boxes;
    TForm1 form;
    ShowAndSettle(form);
    EXPECT_EQ(offered, (std::vector<std::string>{"PDF", "PDF-Datei"}));

    ClickInto(form.Edit1.Widget());
    QTest::keyClicks(form.Edit1.LineEdit(), "4000000000035");
    QTest::keyClicks(form.Edit1.LineEdit(), "4000000001275x3");
    const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    QTest::mouseClick(form.Button1.Widget(), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    ASSERT_EQ(form.ReceiptChannelForTests().Pages().size(), 1u);

    std::optional<fs::path> pdf;
    for (QDeadlineTimer deadline(60000); !pdf && !deadline.hasExpired();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pdf = NewestPdfSince(before);
    }
    ASSERT_TRUE(pdf) << "no PDF from the print queue";
    std::vector<std::string> lines;
    for (QDeadlineTimer deadline(20000); lines.empty() && !deadline.hasExpired();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // until cups-pdf is done
        lines = PdfTextLines(*pdf);
    }
    EXPECT_EQ(lines, Normalised(form.ReceiptChannelForTests().Pages()[0]));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "3 Grillkohle 38.2 765"), lines.end());
    TPrintDialog::SetTestAnswer(nullptr);
}

}  // namespace
