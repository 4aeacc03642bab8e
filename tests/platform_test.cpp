// The platform layer's own promises: texts at the widget boundary, the decimal separator,
// the grid's cell store, nested change events, enter events that follow the active control
// and a handler guard that outlives a failing error box.
#include "CellStore.h"
#include "DecimalMark.h"
#include "Edit.h"
#include "Form.h"
#include "StdCtrls.h"
#include "StringGrid.h"
#include "QtText.h"
#include "Win1252.h"
#include "WindowPlace.h"
#include "support/GuiTest.h"
#include "support/DrawnText.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

TEST(Win1252, ConvertsAtTheWidgetBoundary)
{
    struct Case {
        std::string bytes;
        QString text;
    };
    for (const Case& c : {Case{"Erdoel\xE4quivalent", QString::fromUtf8("Erdoeläquivalent")},
                          Case{"\x80 5", QString::fromUtf8("€ 5")},
                          Case{"\x84Gro\xDF\x93", QString::fromUtf8("„Groß“")},
                          Case{"\x9F\xFF", QString::fromUtf8("Ÿÿ")}}) {
        EXPECT_EQ(ToQString(c.bytes), c.text);
        EXPECT_EQ(FromQString(c.text), c.bytes);
    }
    EXPECT_EQ(FromQString(QString::fromUtf8("Ω ✓ 😀")), "? ? ?");
    EXPECT_EQ(FromQString(ToQString("\x81\x8D")), "\x81\x8D");  // undefined bytes pass through
}

// Every byte where the code page is not Latin-1, written out from the Windows-1252 code
// page, both ways through the codec and at the widget boundary. The five bytes the code
// page leaves undefined stand for the C1 control of their number and come back as the byte.
TEST(Win1252, EveryByteFrom0x80To0x9FBothWays)
{
    struct Case {
        unsigned char byte;
        char16_t character;
        const char* utf8;
    };
    const Case cases[] = {
        {0x80, 0x20AC, "\xE2\x82\xAC"}, {0x81, 0x0081, "\xC2\x81"},     {0x82, 0x201A, "\xE2\x80\x9A"},
        {0x83, 0x0192, "\xC6\x92"},     {0x84, 0x201E, "\xE2\x80\x9E"}, {0x85, 0x2026, "\xE2\x80\xA6"},
        {0x86, 0x2020, "\xE2\x80\xA0"}, {0x87, 0x2021, "\xE2\x80\xA1"}, {0x88, 0x02C6, "\xCB\x86"},
        {0x89, 0x2030, "\xE2\x80\xB0"}, {0x8A, 0x0160, "\xC5\xA0"},     {0x8B, 0x2039, "\xE2\x80\xB9"},
        {0x8C, 0x0152, "\xC5\x92"},     {0x8D, 0x008D, "\xC2\x8D"},     {0x8E, 0x017D, "\xC5\xBD"},
        {0x8F, 0x008F, "\xC2\x8F"},     {0x90, 0x0090, "\xC2\x90"},     {0x91, 0x2018, "\xE2\x80\x98"},
        {0x92, 0x2019, "\xE2\x80\x99"}, {0x93, 0x201C, "\xE2\x80\x9C"}, {0x94, 0x201D, "\xE2\x80\x9D"},
        {0x95, 0x2022, "\xE2\x80\xA2"}, {0x96, 0x2013, "\xE2\x80\x93"}, {0x97, 0x2014, "\xE2\x80\x94"},
        {0x98, 0x02DC, "\xCB\x9C"},     {0x99, 0x2122, "\xE2\x84\xA2"}, {0x9A, 0x0161, "\xC5\xA1"},
        {0x9B, 0x203A, "\xE2\x80\xBA"}, {0x9C, 0x0153, "\xC5\x93"},     {0x9D, 0x009D, "\xC2\x9D"},
        {0x9E, 0x017E, "\xC5\xBE"},     {0x9F, 0x0178, "\xC5\xB8"},
    };
    ASSERT_EQ(std::size(cases), 32u);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(c.byte, 0x80 + (&c - cases));
        EXPECT_EQ(Win1252::ToUtf8(byte), c.utf8);
        EXPECT_EQ(Win1252::FromUtf8(c.utf8), byte);
        EXPECT_EQ(ToQString(byte), QString(QChar(c.character)));
        EXPECT_EQ(FromQString(QString(QChar(c.character))), byte);
    }
}

TEST(DecimalMarkSource, ComesFromTheLocaleAndFollowsItsChanges)
{
    EXPECT_EQ(ReadDecimalMarkFromLocale(), '.');  // the tests run in the C locale
    SetDecimalMark(',');
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    EXPECT_EQ(DecimalMark(), '.');
}

TEST(CellStoreTest, HoldsAnyRowAndReadsUnsetCellsAsEmpty)
{
    CellStore cells;
    cells.Set(3, 0, "Kopf");
    cells.Set(0, 100000, "weit unten");
    cells.Set(1, 5, "x");
    cells.Set(1, 5, "");
    EXPECT_EQ(cells.Get(3, 0), "Kopf");
    EXPECT_EQ(cells.Get(0, 100000), "weit unten");
    EXPECT_EQ(cells.Get(1, 5), "");
    EXPECT_EQ(cells.Get(2, 2), "");
}

// A form with a grid, an entry field and a button, recording its enter events.
struct ProbeForm : TForm {
    TStringGrid grid{*this};
    TEdit edit{*this};
    TButton button{*this};
    std::vector<std::string> entered;

    ProbeForm()
    {
        SetBounds(0, 0, 400, 300);
        grid.SetBounds(0, 0, 200, 200);
        edit.SetBounds(210, 0, 100, 24);
        button.SetBounds(210, 40, 100, 24);
        grid.OnEnter = [this] { entered.push_back("grid"); };
        edit.OnEnter = [this] { entered.push_back("edit"); };
    }
};

TEST(EnterEvents, FollowTheActiveControlNotTheRawFocus)
{
    ProbeForm form;
    ShowAndSettle(form);
    EXPECT_EQ(form.entered, std::vector<std::string>{"grid"});  // first activation

    // A message box takes the focus and gives it back: the grid was active all along.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->accept();
    });
    QMessageBox::information(form.Widget(), "Hinweis", "Bitte warten");
    Settle();
    // The window goes to the back and comes to the front again.
    QWidget other;
    other.show();
    Activate(&other);
    Settle();
    Activate(form.Widget());
    Settle();
    EXPECT_EQ(form.entered, std::vector<std::string>{"grid"});

    ClickInto(form.edit.Widget());
    ClickInto(form.grid.Widget());
    EXPECT_EQ(form.entered, (std::vector<std::string>{"grid", "edit", "grid"}));
}

// A control follows its form's font, also one set after the control was built or changed
// later, until it is given its own; then it keeps that one.
TEST(ParentFont, ControlsFollowTheFormsFontUntilGivenTheirOwn)
{
    ProbeForm form;
    form.SetFont({.name = "MS Sans Serif", .height = 16, .bold = true, .color = TColor::clNavy});
    form.button.SetFont({.name = "Arial", .height = 24, .color = TColor::clRed});
    form.SetFont({.name = "Courier", .height = 16, .color = TColor::clNavy});
    ShowAndSettle(form);

    const QColor navy(0, 0, 128), red(255, 0, 0);
    ExpectDrawnIn("grid", form.grid.Widget(), {"Liberation Mono", 15, false, navy});
    ExpectDrawnIn("grid's cells", form.grid.View()->viewport(), {"Liberation Mono", 15, false, navy});
    ExpectDrawnIn("edit", form.edit.Widget(), {"Liberation Mono", 15, false, navy});
    ExpectDrawnIn("button", form.button.Widget(), {"Liberation Sans", 24, false, red});
}

// A focused push button is clicked by Return and Enter as by Space, and only when focused.
TEST(ButtonKeys, ReturnEnterAndSpaceClickTheFocusedButton)
{
    ProbeForm form;
    int clicks = 0;
    form.button.OnClick = [&] { ++clicks; };
    ShowAndSettle(form);
    QTest::keyClick(form.grid.Widget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 0);

    form.button.Widget()->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(clicks, 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    EXPECT_EQ(clicks, 3);
}

// The pixels in which two pictures of the same size differ.
std::vector<QPoint> Differences(const QImage& a, const QImage& b)
{
    std::vector<QPoint> differ;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                differ.emplace_back(x, y);
    return differ;
}

QImage Drawn(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The button drawn with the focus and without: what differs is a dotted rectangle, every other
// pixel of its outline and no pixel off it, inside the face and clear of the button's edge.
TEST(FocusLook, AFocusedButtonShowsADottedRectangleInsideItsFaceAndNothingElse)
{
    ProbeForm form;
    form.SetColor(TColor::clNavy);  // the till's window
    form.button.SetBounds(210, 40, 161, 57);
    form.button.SetCaption("Total");
    form.button.SetFont({.name = "MS Sans Serif", .height = 24, .bold = true, .color = TColor::clRed});
    ShowAndSettle(form);
    QWidget* button = form.button.Widget();
    form.edit.Widget()->setFocus(Qt::MouseFocusReason);
    Settle();
    const QImage unfocused = Drawn(button);
    button->setFocus(Qt::MouseFocusReason);
    Settle();
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = Drawn(button);

    const std::vector<QPoint> differ = Differences(unfocused, focused);
    ASSERT_FALSE(differ.empty()) << "the focus does not show";
    QRect outline;
    for (const QPoint& p : differ)
        outline |= QRect(p, QSize(1, 1));
    EXPECT_GE(outline.left(), 2);
    EXPECT_GE(outline.top(), 2);
    EXPECT_LE(outline.right(), button->width() - 3);
    EXPECT_LE(outline.bottom(), button->height() - 3);
    EXPECT_GT(outline.width(), button->width() / 2);
    EXPECT_GT(outline.height(), button->height() / 2);
    std::set<std::pair<int, int>> dots;
    for (const QPoint& p : differ) {
        const bool onOutline = p.x() == outline.left() || p.x() == outline.right() || p.y() == outline.top()
                               || p.y() == outline.bottom();
        EXPECT_TRUE(onOutline) << "a pixel changed off the rectangle at " << p.x() << "," << p.y();
        dots.insert({p.x(), p.y()});
    }
    for (const auto& [x, y] : dots)
        EXPECT_FALSE(dots.count({x + 1, y}) || dots.count({x, y + 1})) << "not dotted at " << x << "," << y;
    const int outlinePixels = 2 * (outline.width() + outline.height()) - 4;
    EXPECT_GE(int(dots.size()), outlinePixels / 2 - 2) << "the rectangle is not whole";
}

// On the till's navy window the focused entry field's frame stands out: its outermost
// pixels are far lighter than the window around them.
TEST(FocusLook, TheFocusedEntryFieldsFrameCanBeSeenOnANavyWindow)
{
    ProbeForm form;
    form.SetColor(TColor::clNavy);
    form.edit.SetBounds(210, 0, 225, 28);
    ShowAndSettle(form);
    QWidget* edit = form.edit.Widget();
    edit->setFocus(Qt::MouseFocusReason);
    Settle();
    ASSERT_TRUE(edit->hasFocus());
    const QImage focused = Drawn(edit);
    const int navy = QColor(0, 0, 128).lightness();
    for (const QPoint& edge : {QPoint(edit->width() / 2, 0), QPoint(edit->width() / 2, edit->height() - 1),
                               QPoint(0, edit->height() / 2), QPoint(edit->width() - 1, edit->height() / 2)}) {
        const QColor frame = focused.pixelColor(edge);
        EXPECT_GE(frame.lightness() - navy, 100)
            << "the frame at " << edge.x() << "," << edge.y() << " is " << frame.name().toStdString();
    }
}

// The designed outer size always; the designed place where the window fits the screen's
// area, else as little a move as shows the most of it, its top-left corner first.
TEST(FormBounds, KeepTheSizeAndMoveOnlyWhereTheScreenEnds)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize half = area.size() / 2;
    const QSize larger = area.size() + QSize(100, 50);
    struct Case {
        const char* name;
        QRect designed;
        QPoint placed;
    };
    const Case cases[] = {
        {"fits", {area.topLeft() + QPoint(10, 20), half}, area.topLeft() + QPoint(10, 20)},
        {"over the right and bottom edges",
         {area.bottomRight() - QPoint(100, 100), half},
         area.topLeft() + QPoint(area.width() - half.width(), area.height() - half.height())},
        {"left of and above the screen", {area.topLeft() - QPoint(30, 40), half}, area.topLeft()},
        {"over the bottom edge only", {area.topLeft() + QPoint(10, area.height() - 10), half},
         area.topLeft() + QPoint(10, area.height() - half.height())},
        {"larger than the screen", {area.topLeft() + QPoint(30, 30), larger}, area.topLeft()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form;
        form.SetBounds(c.designed.x(), c.designed.y(), c.designed.width(), c.designed.height());
        ShowAndSettle(form);
        EXPECT_EQ(form.Widget()->frameGeometry(), QRect(c.placed, c.designed.size()));
    }
}

// Screens whose area for windows starts past 0,0, where a panel or a dock takes the top or
// the left: the window keeps within the area on both axes, counted from the area's start.
TEST(WindowPlace, CountsFromWhereTheScreensAreaStarts)
{
    const QSize designed(1024, 768);
    struct Case {
        const char* name;
        QRect area;
        QPoint wanted;
        QPoint placed;
    };
    const Case cases[] = {
        {"top panel, placed at 0,0", {0, 28, 1920, 1052}, {0, 0}, {0, 28}},
        {"top panel, the till's place fits", {0, 28, 1600, 1172}, {255, 325}, {255, 325}},
        {"top panel, too low a screen", {0, 28, 1366, 740}, {255, 325}, {255, 28}},
        {"left dock, placed at 0,0", {64, 0, 1856, 1080}, {0, 0}, {64, 0}},
        {"left dock, over the bottom edge", {64, 0, 1856, 1080}, {255, 325}, {255, 312}},
        {"left dock and top panel, over the far edges", {64, 28, 1856, 1052}, {1000, 500}, {896, 312}},
        {"left dock, too narrow a screen", {64, 0, 960, 1080}, {255, 0}, {64, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceOnScreen(QRect(c.wanted, designed), c.area), c.placed);
    }
}

TEST(EntryField, PreparingGlyphsChangesNothingAndRunsNoChangeEvent)
{
    ProbeForm form;
    form.edit.SetText("12");
    int changes = 0;
    form.edit.OnChange = [&changes] { ++changes; };
    form.edit.PrepareGlyphs("0123456789x");
    EXPECT_EQ(form.edit.Text(), "12");
    EXPECT_EQ(form.edit.LineEdit()->cursorPosition(), 2);
    EXPECT_EQ(changes, 0);
}

TEST(ChangeEvents, RunNestedForTheProgramsOwnChangesAndCarryTheirErrorsOut)
{
    ProbeForm form;
    ErrorBoxes boxes;
    std::vector<std::string> seen;
    form.edit.OnChange = [&] {
        const std::string text = form.edit.Text();
        seen.push_back(text);
        if (text == "abc")
            form.edit.SetText("");  // runs the handler again before this one goes on
        if (text.empty() && seen.size() > 1 && seen[seen.size() - 2] == "abc")
            throw std::runtime_error("innen");
        seen.push_back("after " + text);
    };
    form.edit.LineEdit()->setText("ab");
    form.edit.SetText("ab");  // the text it already has: no change
    form.edit.LineEdit()->setText("abc");

    EXPECT_EQ(seen, (std::vector<std::string>{"ab", "after ab", "abc", ""}));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"innen."});  // one box, for the outer run
}

// What a call wrote to standard error.
std::string StandardErrorOf(const std::function<void()>& call)
{
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int capture = ::memfd_create("stderr", 0);
    ::dup2(capture, STDERR_FILENO);
    call();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text(4096, '\0');
    text.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::pread(capture, text.data(), text.size(), 0))));
    ::close(capture);
    return text;
}

// Out of memory, the error box can fail while it is built: the guard then writes the box's
// text to standard error and the program goes on, the next box shown as usual.
TEST(HandlerGuard, OutlivesAnErrorBoxThatFailsItself)
{
    struct Case {
        const char* name;
        std::function<void()> handler;
        std::string written;  // UTF-8, after the caption
    };
    const Case cases[] = {
        {"a file error with umlauts",
         [] { throw std::runtime_error("Kapazit\xE4t der Diskette/Festplatte ersch\xF6pft"); },
         "Kapazit\u00e4t der Diskette/Festplatte ersch\u00f6pft."},
        {"no full stop after one", [] { throw std::runtime_error("Lesen nach Dateiende (EOF)"); },
         "Lesen nach Dateiende (EOF)"},
        {"out of memory itself", [] { throw std::bad_alloc(); }, "std::bad_alloc."},
        {"no std::exception", [] { throw 42; }, "Unbekannter Fehler."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application->SetErrorSink([](const std::string&, const std::string&) { throw std::bad_alloc(); });
        const std::string written = StandardErrorOf([&] { Application->Guard(c.handler); });
        EXPECT_EQ(written, Application->Title() + ": " + c.written + "\n");

        ErrorBoxes boxes;
        Application->Guard([] { throw std::runtime_error("danach"); });
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"danach."});
    }
}

}  // namespace
