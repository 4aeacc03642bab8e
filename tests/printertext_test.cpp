// The printer text channel on the "PDF-Datei" printer: lines, cuts, pages, copies, jobs.
#include "Form.h"
#include "Printers.h"
#include "PrinterText.h"
#include "StdCtrls.h"
#include "support/Pdf.h"
#include "support/PdfPrinter.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

int PdfPageCount(const fs::path& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    info.waitForFinished(30000);
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

class PrinterTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "printertext.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        pdf_.emplace(dir_);
        Choose(1);
    }
    void TearDown() override
    {
        pdf_.reset();
        fs::remove_all(dir_);
    }

    // Chooses the "PDF-Datei" printer as a user would in the print dialog.
    void Choose(int copies)
    {
        TPrintDialog::SetTestAnswer([copies](const std::vector<std::string>&) {
            return TPrintDialog::Answer{.confirmed = true, .printer = PdfPrinterName, .copies = copies};
        });
        TPrintDialog dialog(owner_);
        ASSERT_TRUE(dialog.Execute());
    }

    std::vector<fs::path> Files() const { return pdf_->Files(); }

    void PrintLines(int count)
    {
        channel_.Bind();
        channel_.Open();
        for (int i = 1; i <= count; ++i) {
            channel_.Write("Zeile " + std::to_string(i));
            channel_.LineEnd();
        }
        channel_.Close();
    }

    fs::path dir_;
    std::optional<PdfPrinter> pdf_;
    TForm form_;
    TButton owner_{form_};
    PrinterText channel_;
};

TEST_F(PrinterTextTest, WritesContinueTheLineAndLineEndsStartTheNext)
{
    channel_.Bind();
    channel_.Open();
    channel_.Write("1  ");
    channel_.Write("Vollmilch");
    channel_.LineEnd();
    channel_.Write("Total \xC4pfel");
    channel_.LineEnd();
    channel_.Close();

    EXPECT_EQ(channel_.Pages(), (std::vector<std::vector<std::string>>{{"1  Vollmilch", "Total \xC4pfel"}}));
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(channel_.OutputFile(), Files()[0].string());
    EXPECT_EQ(PdfTextLines(Files()[0]), Normalised({"1  Vollmilch", "Total \xC4pfel"}));
}

TEST_F(PrinterTextTest, ATextWiderThanTheLineContinuesOnTheNext)
{
    const std::string wide(400, 'W');
    channel_.Bind();
    channel_.Open();
    channel_.Write("ab");
    channel_.Write(wide);
    channel_.LineEnd();
    channel_.Close();

    const auto& lines = channel_.Pages().at(0);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 2), "ab");
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    EXPECT_EQ(joined, "ab" + wide);
    // The lines in between are as full as a line of that character gets.
    if (lines.size() > 3) {
        EXPECT_EQ(lines[1].size(), lines[2].size());
    }
}

TEST_F(PrinterTextTest, AFullPageStartsANewOne)
{
    PrintLines(250);
    const auto& pages = channel_.Pages();
    ASSERT_GE(pages.size(), 2u);
    std::size_t total = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        total += pages[p].size();
        if (p + 1 < pages.size()) {
            EXPECT_EQ(pages[p].size(), pages[0].size()) << "page " << p;
        }
    }
    EXPECT_EQ(total, 250u);
    EXPECT_EQ(pages[1][0], "Zeile " + std::to_string(pages[0].size() + 1));
    EXPECT_EQ(PdfPageCount(Files().at(0)), static_cast<int>(pages.size()));
}

TEST_F(PrinterTextTest, EachCopyRepeatsThePages)
{
    Choose(2);
    PrintLines(3);
    EXPECT_EQ(PdfPageCount(Files().at(0)), 2);
}

TEST_F(PrinterTextTest, EveryJobWritesANewFileAndADiscardedJobNone)
{
    PrintLines(1);
    channel_.Bind();
    channel_.Open();
    channel_.Write("halb gedruckt");
    channel_.Discard();
    PrintLines(1);

    const auto files = Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename(), "Beleg-0001.pdf");
    EXPECT_EQ(files[1].filename(), "Beleg-0002.pdf");
}

TEST_F(PrinterTextTest, NoReceiptOverwritesAnotherOneNotEvenAfter9999)
{
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Beleg-%04d.pdf", n);
        std::ofstream(dir_ / name) << "alt";
    }
    PrintLines(1);
    EXPECT_EQ(fs::path(channel_.OutputFile()).filename(), "Beleg-10000.pdf");
    std::ifstream first(dir_ / "Beleg-0001.pdf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "alt");
}

TEST_F(PrinterTextTest, AnOpenJobRefusesASecondOne)
{
    channel_.Bind();
    channel_.Open();
    PrinterText other;
    other.Bind();
    try {
        other.Open();
        ADD_FAILURE() << "a second job opened";
    } catch (const PrinterError& e) {
        EXPECT_STREQ(e.what(), "Das Drucken ist im Gang");
    }
    channel_.Discard();
    other.Open();  // the printer is free again
    other.Discard();
}

TEST_F(PrinterTextTest, ThePendingEventsRunWhileTheJobGoesToThePrinter)
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    PrintLines(1);
    EXPECT_TRUE(ran);
}

}  // namespace
