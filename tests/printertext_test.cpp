// The printer text channel on the "PDF-Datei" printer: lines, cuts, pages, copies, jobs.
#include "Form.h"
#include "IoError.h"
#include "PrintDialog.h"
#include "Printers.h"
#include "PrinterText.h"
#include "QtText.h"
#include "StdCtrls.h"
#include "support/GuiTest.h"
#include "support/Pdf.h"
#include "support/PdfPrinter.h"
#include "support/RealPrintDialog.h"
#include "support/ChildProcess.h"
#include "support/FilesOnDisk.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPrintDialog>
#include <QSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/mount.h>
#include <unistd.h>
#include <optional>

namespace fs = std::filesystem;

namespace {

int PdfPageCount(const fs::path& pdf)
{
    for (const QByteArray& line : QByteArray::fromStdString(OutputOf({"pdfinfo", pdf.string()})).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

class PrinterTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdf_.emplace(dir_);
        Choose(1);
        pageBefore_ = Printer().Device().pageLayout();
    }
    void TearDown() override
    {
        // A page chosen in a test's dialog stays with the application's printer: the next
        // test starts from the page this one found.
        Printer().Device().setPageLayout(pageBefore_);
        pdf_.reset();
    }

    // Chooses the "PDF-Datei" printer as a user would in the print dialog.
    void Choose(int copies)
    {
        Application->SetPrintDialogSink([copies](const std::vector<std::string>&) {
            return TPrintDialogAnswer{.confirmed = true, .printer = PdfPrinterName, .copies = copies};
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

    const TempFolder folder_{"printertext"};
    const fs::path& dir_ = folder_.Path();
    std::optional<PdfPrinter> pdf_;
    QPageLayout pageBefore_;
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
        WriteAll(dir_ / name, "alt");
    }
    PrintLines(1);
    EXPECT_EQ(fs::path(channel_.OutputFile()).filename(), "Beleg-10000.pdf");
    EXPECT_EQ(ReadAll(dir_ / "Beleg-0001.pdf"), "alt");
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

// A channel that is not open takes nothing, as a closed file would not: I/O error 103, and no
// file is written.
TEST_F(PrinterTextTest, AChannelThatIsNotOpenRaisesIoError103)
{
    const std::vector<std::pair<const char*, std::function<void(PrinterText&)>>> operations = {
        {"Open unbound", [](PrinterText& c) { c.Open(); }},
        {"Write bound", [](PrinterText& c) { c.Bind(); c.Write("Zeile"); }},
        {"LineEnd bound", [](PrinterText& c) { c.Bind(); c.LineEnd(); }},
        {"Close bound", [](PrinterText& c) { c.Bind(); c.Close(); }},
        {"Write after Close", [](PrinterText& c) { c.Bind(); c.Open(); c.Close(); c.Write("Zeile"); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        PrinterText channel;
        try {
            operation(channel);
            ADD_FAILURE() << "no failure";
        } catch (const IoError& e) {
            EXPECT_EQ(e.Code(), 103);
            EXPECT_STREQ(e.what(), "I/O-Fehler 103");
        }
    }
    EXPECT_EQ(Files().size(), 1u) << "only the job that was opened and closed is a file";
}

TEST_F(PrinterTextTest, ThePendingEventsRunWhileTheJobGoesToThePrinter)
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    PrintLines(1);
    EXPECT_TRUE(ran);
}

// --- Geometry, from the PDF the job wrote ------------------------------------------------

// The top of each word of a PDF's first page, in points, as pdftotext measures it.
std::vector<double> WordTops(const fs::path& pdf)
{
    const std::string words = OutputOf({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf.string(), "-"});
    std::vector<double> tops;
    const QRegularExpression word(QStringLiteral("<word [^>]*yMin=\"([0-9.]+)\""));
    for (auto match = word.globalMatch(QString::fromStdString(words)); match.hasNext();)
        tops.push_back(match.next().captured(1).toDouble());
    return tops;
}

TEST_F(PrinterTextTest, LinesAdvanceByTheTallestTextOfTheEightPointFontAndTwoPixels)
{
    // Expected from the font alone: "MS Sans Serif" (its substitute) at 8 points, measured
    // at the printer's resolution; a page holds the lines that leave two lines' room below.
    QPrinter& device = Printer().Device();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setHintingPreference(QFont::PreferNoHinting);
    const qreal pitch = QFontMetricsF(font, &device).height() + 2;
    const qreal pageHeight = device.pageLayout().paintRectPixels(device.resolution()).height();
    std::size_t perPage = 0;
    for (qreal y = 0; y <= pageHeight - 2 * pitch; y += pitch)
        ++perPage;

    PrintLines(static_cast<int>(perPage) + 1);
    ASSERT_EQ(channel_.Pages().size(), 2u);
    EXPECT_EQ(channel_.Pages()[0].size(), perPage);
    const std::vector<double> tops = WordTops(Files().at(0));  // "Zeile" and its number per line
    ASSERT_EQ(tops.size(), 2 * perPage);
    const double pitchInPoints = pitch * 72 / device.resolution();
    for (std::size_t line = 1; line < perPage; ++line)
        EXPECT_NEAR(tops[2 * line] - tops[2 * (line - 1)], pitchInPoints, 0.01) << "line " << line;
}

TEST_F(PrinterTextTest, ATextThatExactlyFillsTheRestOfALineStaysOnIt)
{
    // At this resolution the font's advances are whole pixels, so pieces can add up to the
    // line's width exactly.
    QPrinter& device = Printer().Device();
    device.setResolution(18432);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font, &device);
    const int width = device.pageLayout().paintRectPixels(device.resolution()).width();

    // Letters, written one by one, that fill the line exactly: the last one takes its rest.
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<int> advances;
    for (char letter : letters) {
        const qreal advance = metrics.horizontalAdvance(QChar::fromLatin1(letter));
        ASSERT_EQ(advance, std::floor(advance)) << "advances are not whole pixels at this resolution";
        advances.push_back(static_cast<int>(advance));
    }
    std::vector<int> lastLetter(width + 1, -1);  // of a shortest way to fill so many pixels
    lastLetter[0] = 0;
    for (int filled = 0; filled < width; ++filled)
        for (std::size_t l = 0; lastLetter[filled] >= 0 && l < letters.size(); ++l)
            if (filled + advances[l] <= width && lastLetter[filled + advances[l]] < 0)
                lastLetter[filled + advances[l]] = static_cast<int>(l);
    ASSERT_GE(lastLetter[width], 0) << "no letters fill a line of " << width << " pixels";
    std::string line;
    for (int filled = width; filled > 0; filled -= advances[lastLetter[filled]])
        line.insert(line.begin(), letters[lastLetter[filled]]);

    channel_.Bind();
    channel_.Open();
    for (char letter : line)
        channel_.Write(std::string(1, letter));
    channel_.LineEnd();
    channel_.Write("Z");
    channel_.Close();
    EXPECT_EQ(channel_.Pages(), (std::vector<std::vector<std::string>>{{line, "Z"}}));
}

// Every page and every word of a PDF with its box, in points, as pdftotext reads them.
std::vector<std::string> BoxedWords(const fs::path& pdf)
{
    const std::string boxes = OutputOf({"pdftotext", "-bbox", pdf.string(), "-"});
    std::vector<std::string> words;
    for (const QByteArray& line : QByteArray::fromStdString(boxes).split('\n'))
        if (const QByteArray item = line.trimmed(); item.startsWith("<page ") || item.startsWith("<word "))
            words.push_back(item.toStdString());
    return words;
}

// What a job is given: a text to write, or (empty) a line end.
using Writes = std::vector<std::optional<std::string>>;

// The plain way to the same page: every text measured on its own and drawn on its own,
// continued, cut, ended and paged by the channel's rules, on a file of the printer's page.
void DrawEachTextOnItsOwn(const Writes& writes, const fs::path& pdf)
{
    QPrinter& device = Printer().Device();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font, &device);
    const QRectF area = device.pageLayout().paintRectPixels(device.resolution());
    const qreal pitch = metrics.height() + 2;
    QPdfWriter writer(QString::fromStdString(pdf.string()));
    writer.setResolution(device.resolution());
    writer.setPageLayout(device.pageLayout());
    QPainter painter(&writer);
    painter.setFont(font);
    qreal x = 0;
    qreal y = 0;
    bool pageBegun = true;
    const auto endLine = [&] {
        x = 0;
        y += pitch;
        if (y > area.height() - 2 * pitch) {
            y = 0;
            pageBegun = false;
        }
    };
    const auto draw = [&](const QString& text) {
        if (!pageBegun)
            writer.newPage();
        pageBegun = true;
        painter.drawText(QPointF(x, y + metrics.ascent()), text);
        x += metrics.horizontalAdvance(text);
    };
    for (const auto& write : writes) {
        if (!write) {
            endLine();
            continue;
        }
        for (QString rest = ToQString(*write); !rest.isEmpty();) {
            const qreal room = area.width() - x;
            if (metrics.horizontalAdvance(rest) <= room) {
                draw(rest);
                break;
            }
            qsizetype fits = rest.size() - 1;
            while (fits > 0 && metrics.horizontalAdvance(rest.left(fits)) > room)
                --fits;
            if (fits == 0 && x == 0)
                fits = 1;
            if (fits > 0)
                draw(rest.left(fits));
            rest.remove(0, fits);
            endLine();
        }
    }
}

TEST_F(PrinterTextTest, EachTextIsDrawnWhereDrawingItOnItsOwnPutsIt)
{
    // Item lines of a receipt whose texts begin and end with letters that kern (A, T, V, W,
    // Y) and blanks, over more than one page, texts that are cut, and Windows-1252 letters.
    Writes writes{"       *** Tessaroplan Mirrendorff ***", std::nullopt, " ", std::nullopt};
    const char* const articles[] = {"Grillkohle 10 kg", "AVATAR Tee", "Yoghurt \xC4pfel T", "T-Shirt Wolle W",
                                    "Vollmilch 1 l", "\x80 Gutschein \xDF\xE9", "Tab\tmitten", "  Leer  "};
    const char* const oils[] = {" 12.7  ", "  0.3  ", "123.4  ", "  5    "};
    const char* const kms[] = {"  255", "    6", "12345", "   42"};
    for (int i = 0; i < 130; ++i) {
        writes.push_back(std::string(1, "12x9"[i % 4]) + "  ");
        writes.push_back((std::string(articles[i % 8]) + std::string(30, ' ')).substr(0, 30) + "  ");
        writes.push_back(oils[i % 4]);
        writes.push_back(kms[(i / 4) % 4]);
        writes.push_back(std::nullopt);
    }
    writes.push_back("ab");
    writes.push_back(std::string(400, 'W'));
    writes.push_back(std::nullopt);
    writes.push_back("Total ");
    std::string mixed;
    for (int i = 0; i < 60; ++i)
        mixed += "AVTAWAY To. \xC4";
    writes.push_back(mixed);
    writes.push_back(std::nullopt);
    writes.push_back("Ende");

    const fs::path reference = dir_.parent_path() / (dir_.filename().string() + "-einzeln.pdf");
    DrawEachTextOnItsOwn(writes, reference);
    const std::vector<std::string> expected = BoxedWords(reference);
    fs::remove(reference);
    ASSERT_GT(expected.size(), 130u * 4);

    // The second job finds the texts the first one laid out.
    for (const char* job : {"first", "second"}) {
        SCOPED_TRACE(job);
        channel_.Bind();
        channel_.Open();
        for (const auto& write : writes) {
            if (write)
                channel_.Write(*write);
            else
                channel_.LineEnd();
        }
        channel_.Close();
        ASSERT_GE(channel_.Pages().size(), 2u);
        EXPECT_EQ(BoxedWords(channel_.OutputFile()), expected);
    }
}

// --- A receipt's file under faults and in hostile folders ---------------------------------

class PrinterTextFaults : public PrinterTextTest {
protected:
    void TearDown() override
    {
        ::umount2(dir_.c_str(), MNT_DETACH);
        PrinterTextTest::TearDown();
    }

    // The message of the job's failure, or empty when it printed.
    std::string FailureOfAJob()
    {
        try {
            PrintLines(3);
        } catch (const std::exception& e) {
            channel_.Discard();
            return e.what();
        }
        return {};
    }
};

TEST_F(PrinterTextFaults, AFileThatCannotBeWrittenWholeIsNoReceiptAndLeavesNothing)
{
    struct Case {
        const char* name;
        const char* options;  // of the tmpfs mounted over the folder
        const char* message;
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system needs root";
    for (const Case& c : {Case{"full disk", "size=4k", "Kapazit\xE4t der Diskette/Festplatte ersch\xF6pft"},
                          Case{"read-only", "ro", "Dateizugriff verweigert"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::mount("tmpfs", dir_.c_str(), "tmpfs", c.options[0] == 'r' ? MS_RDONLY : 0,
                          c.options[0] == 'r' ? "" : c.options), 0);
        EXPECT_EQ(FailureOfAJob(), c.message);
        EXPECT_TRUE(Names(dir_).empty());
        EXPECT_TRUE(channel_.OutputFile().empty());
        ::umount2(dir_.c_str(), MNT_DETACH);
        EXPECT_EQ(FailureOfAJob(), "");  // the printer takes the next job
        EXPECT_EQ(Names(dir_), std::set<std::string>{fs::path(channel_.OutputFile()).filename()});
        fs::remove(channel_.OutputFile());
    }
}

TEST_F(PrinterTextFaults, NoLinkPlantedInTheFolderIsFollowed)
{
    const fs::path victim = dir_.parent_path() / (dir_.filename().string() + "-fremd");
    WriteAll(victim, "fremd");
    // A link at the first receipt's name and at each private name this process would take.
    fs::create_symlink(victim, dir_ / "Beleg-0001.pdf");
    for (int serial = 0; serial < 64; ++serial)
        fs::create_symlink(victim, dir_ / (".neu-" + std::to_string(::getpid()) + "-" + std::to_string(serial)));

    EXPECT_EQ(FailureOfAJob(), "");
    EXPECT_EQ(fs::path(channel_.OutputFile()).filename(), "Beleg-0002.pdf");
    EXPECT_FALSE(fs::is_symlink(channel_.OutputFile()));
    EXPECT_EQ(ReadAll(victim), "fremd");
    EXPECT_EQ(Names(dir_).size(), 66u);  // the 65 links and the receipt, nothing else
    fs::remove(victim);
}

TEST_F(PrinterTextTest, AFolderWhoseNameIsNoUtf8IsOfferedAndPrintedTo)
{
    const fs::path odd = dir_ / "Belege-\xE4";  // Windows-1252, as a folder copied from elsewhere
    pdf_.emplace(odd);
    Choose(1);
    EXPECT_EQ(PdfFolder(), odd.string());
    PrintLines(1);
    EXPECT_EQ(channel_.OutputFile(), (odd / "Beleg-0001.pdf").string());
    EXPECT_EQ(ReadAll(odd / "Beleg-0001.pdf").substr(0, 5), "%PDF-");
}

// A user's home folder of its own, without PLIMSORIA_PDF_DIR, for as long as it lives.
struct FreshHome {
    const TempFolder folder{"printertext-home"};
    const fs::path& home = folder.Path();
    const ScopedEnv noFolder{"PLIMSORIA_PDF_DIR", std::nullopt};
    const ScopedEnv homeSetting{"HOME", home.string()};
    const ScopedEnv config{"XDG_CONFIG_HOME", (home / ".config").string()};
};

// Without PLIMSORIA_PDF_DIR the receipts go to "Belege" in the user's documents folder.
TEST(PdfPrinterOfTheDocuments, IsAlwaysOfferedAndMakesItsFolderOnFirstUse)
{
    const FreshHome fresh;
    const fs::path& home = fresh.home;
    const fs::path receipts = home / "Documents" / "Belege";

    EXPECT_EQ(PdfFolder(), receipts.string());
    EXPECT_FALSE(fs::exists(receipts));  // offering it makes nothing yet
    const auto names = PrinterNames();
    EXPECT_NE(std::find(names.begin(), names.end(), PdfPrinterName), names.end());
    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        EXPECT_EQ(DefaultPrinterName(), PdfPrinterName);
    }

    const PrintDialogAnswers answers([](const std::vector<std::string>&) {
        return TPrintDialogAnswer{.confirmed = true, .printer = PdfPrinterName, .copies = 1};
    });
    TForm owner;
    TLabel label(owner);
    ASSERT_TRUE(TPrintDialog(label).Execute());
    PrinterText channel;
    channel.Bind();
    channel.Open();
    channel.Write("Zeile 1");
    channel.Close();
    EXPECT_EQ(channel.OutputFile(), (receipts / "Beleg-0001.pdf").string());
    EXPECT_EQ(PdfTextLines(receipts / "Beleg-0001.pdf"), Normalised({"Zeile 1"}));
}

// The real print dialog, as the till shows it at start.
TEST_F(PrinterTextTest, ThePrintDialogPrintsWholeReceiptsAndReturnPrints)
{
    Application->SetPrintDialogSink(nullptr);
    bool inspected = false;
    WhenThePrintDialogIsShown([&inspected](QPrintDialog& dialog) {
        // That Qt still names its parts as the tailoring finds them is QtPrintDialogParts' test.
        auto* copies = dialog.findChild<QSpinBox*>(QString::fromLatin1(QtPrintDialogPart::Copies));
        ASSERT_NE(copies, nullptr) << "Qt's print dialog has no copies field \"copies\" any more";
        EXPECT_EQ(copies->maximum(), MaxCopies);
        auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QPushButton* settings = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::ResetRole)
                settings = qobject_cast<QPushButton*>(button);
        ASSERT_NE(settings, nullptr) << "Qt's print dialog has no button that folds its settings out";

        // Folded, the dialog ends just below its buttons: no strip of the hidden settings shows.
        const auto spaceBelowButtons = [&dialog, box] {
            return dialog.height() - box->mapTo(&dialog, QPoint(0, box->height())).y();
        };
        const int margin = dialog.layout()->contentsMargins().bottom();
        EXPECT_EQ(spaceBelowButtons(), margin) << "when first shown";
        settings->click();
        QCoreApplication::processEvents();
        for (QRadioButton* choice : dialog.findChildren<QRadioButton*>()) {
            if (choice->isVisibleTo(&dialog) && choice->isEnabled()) {
                EXPECT_NE(choice->parentWidget()->objectName(), QString::fromLatin1(QtPrintDialogPart::PageRanges))
                    << "a page range can be chosen: " << choice->text().toStdString();
            }
        }
        settings->click();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(spaceBelowButtons(), margin) << "after folding the settings in again";

        settings->setFocus();
        inspected = true;
        QTest::keyClick(settings, Qt::Key_Return);
    });
    TPrintDialog dialog(owner_);
    EXPECT_TRUE(dialog.Execute()) << "Return did not print";
    EXPECT_TRUE(inspected);
}

// The page box of a PDF's first page in whole points, as pdfinfo reads it: width, height.
QSize PdfPageBox(const fs::path& pdf)
{
    for (const QByteArray& line : QByteArray::fromStdString(OutputOf({"pdfinfo", pdf.string()})).split('\n'))
        if (line.startsWith("Page size:")) {
            const QList<QByteArray> words = line.mid(10).simplified().split(' ');  // "842 x 595 pts (A4)"
            return words.size() >= 3 ? QSize(std::lround(words[0].toDouble()), std::lround(words[2].toDouble()))
                                     : QSize();
        }
    return {};
}

// The page chosen in the real dialog is the page of the receipt's file.
TEST_F(PrinterTextTest, ThePageChosenInTheDialogIsThePageOfTheFile)
{
    Application->SetPrintDialogSink(nullptr);
    struct Case {
        const char* name;
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        QSize box;
    };
    const Case cases[] = {
        {"A5 upright", QPageSize::A5, QPageLayout::Portrait, {420, 595}},
        {"A4 across", QPageSize::A4, QPageLayout::Landscape, {842, 595}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WhenThePrintDialogIsShown([&c](QPrintDialog& dialog) {
            auto* printers = dialog.findChild<QComboBox*>(QString::fromLatin1(QtPrintDialogPart::Printers));
            ASSERT_NE(printers, nullptr);
            printers->setCurrentIndex(printers->count() - 1);
            dialog.printer()->setPageLayout(QPageLayout(QPageSize(c.size), c.orientation, QMarginsF()));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        ASSERT_TRUE(TPrintDialog(owner_).Execute());
        PrintLines(1);
        EXPECT_EQ(PdfPageBox(channel_.OutputFile()), c.box);
        EXPECT_EQ(Printer().Device().pageLayout().orientation(), c.orientation);
    }
}

// A fresh account: the receipts' folder is made with the first receipt, not by the dialog.
TEST(PdfPrinterOfTheDocuments, TheRealDialogPrintsToItBeforeItsFolderIsMade)
{
    const FreshHome fresh;
    const fs::path& home = fresh.home;
    Application->SetPrintDialogSink(nullptr);

    WhenThePrintDialogIsShown([](QPrintDialog& dialog) {
        auto* printers = dialog.findChild<QComboBox*>(QString::fromLatin1(QtPrintDialogPart::Printers));
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->count() - 1);  // as a user picks "PDF-Datei"
        EXPECT_EQ(printers->currentText(), QString::fromLatin1(PdfPrinterName));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    TForm owner;
    TLabel label(owner);
    EXPECT_TRUE(TPrintDialog(label).Execute());
    EXPECT_EQ(Printer().Name(), PdfPrinterName);
    EXPECT_FALSE(fs::exists(home / "Documents")) << "the dialog left something in the documents";
}

}  // namespace
