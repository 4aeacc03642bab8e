/*
 * Runs the program on top of a QApplication and decides where a failing handler's exception goes.
 * Guard counts the handlers running and leaves the call to RunAndReport. Inside a RunNested call
 * the exception is stored and thrown again to the caller of the widget call; otherwise it goes
 * through Report to ShowException and, if that throws too, to standard error. The same handler
 * count tells when held typing is released. Error and question boxes give way to a sink where one
 * is set.
 */
#include "Application.h"

#include "DecimalMark.h"
#include "DisplayPlatform.h"
#include "Form.h"
#include "GermanQt.h"
#include "Graphics.h"
#include "QtText.h"
#include "ScanKeyGuard.h"
#include "TypingHold.h"
#include "Win1252.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <cctype>
#include <clocale>
#include <unistd.h>

TApplication* Application = nullptr;

namespace {

// Re-reads the decimal separator when the system announces new regional settings.
class LocaleWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object sees the events of every object, so the test of
        // watched keeps the mark from being read again for each widget that hears of the change.
        if (event->type() == QEvent::LocaleChange && watched == qApp) {
            std::setlocale(LC_NUMERIC, "");
            SetDecimalMark(ReadDecimalMarkFromLocale());
        }
        return QObject::eventFilter(watched, event);
    }
};

// What a handler threw that is no std::exception; it needs no memory to say so.
class UnknownError : public std::exception {
public:
    const char* what() const noexcept override { return "Unbekannter Fehler"; }
};

// The last resort when the error box itself fails, as when memory is gone: the box's text
// on standard error, made UTF-8 in a buffer on the stack, so that nothing is allocated.
void WriteToStandardError(const std::string& caption, const char* message) noexcept
{
    char buffer[1024];
    std::size_t used = 0;
    const auto flush = [&] {
        // write may take only part of the buffer, so the loop goes on from done. After a failure
        // the rest is dropped, as there is nowhere left to report it.
        for (std::size_t done = 0; done < used;) {
            const ssize_t n = ::write(STDERR_FILENO, buffer + done, used - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        used = 0;
    };
    const auto put = [&](unsigned char byte) {
        // Keeps room for the longest form a byte can take: with 1024 bytes it flushes from used
        // 1022 on.
        if (used + Win1252::MaxUtf8Length > sizeof buffer)
            flush();
        used += Win1252::ByteToUtf8(byte, buffer + used);
    };
    for (const char byte : caption)
        put(static_cast<unsigned char>(byte));
    put(':');
    put(' ');
    // Stays 0 for an empty message, which then gets no full stop, as in ErrorBoxText.
    unsigned char last = 0;
    for (const char* p = message; *p != '\0'; ++p)
        put(last = static_cast<unsigned char>(*p));
    if (last > '.')  // the box's full stop
        put('.');
    put('\n');
    flush();
}

}  // namespace

// Members are destroyed from last to first, so qt must stay the first: it then outlives the
// translator, the watcher and the typing hold.
struct TApplication::State {
    std::unique_ptr<QApplication> qt;
    QTranslator germanQt;
    LocaleWatcher localeWatcher;
    std::string title;
    ErrorSink sink;
    QuestionSink questionSink;
    PrintDialogSink printDialogSink;
    int nestedDepth = 0;
    std::exception_ptr nestedError;
    int handlerDepth = 0;  // handlers running, one inside the other
    TypingHold typingHold;
    int holdingHandlerDepth = 0;  // the handler whose return ends the hold
};

std::string ErrorBoxText(const std::string& message)
{
    // Compared as an unsigned byte, so that a final 0xE4 counts as after "." and gets the full
    // stop; a negative char would not. "!" (0x21) and "." itself stay as they are.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

std::string TitleFromProgramPath(const std::string& path)
{
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
    // path. "/opt/KASSE.bin" ends as "Kasse".
    std::string name = path.substr(path.find_last_of('/') + 1);
    // A dot in first place starts the name and is no extension, so ".abc" stays whole.
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

TApplication::TApplication(int& argc, char** argv, const char* desktopFileName)
    : state_(std::make_unique<State>())
{
    RegisterFontSubstitutes();
    PreferXWhereBothDisplays();

    // QApplication keeps referring to argc and argv, so both must outlive this object.
    state_->qt = std::make_unique<QApplication>(argc, argv);
    state_->title = TitleFromProgramPath(argc > 0 ? argv[0] : "");
    QApplication::setApplicationName(ToQString(state_->title));
    if (desktopFileName)
        QGuiApplication::setDesktopFileName(QString::fromUtf8(desktopFileName));

    // Standard dialogs speak German whatever the user's language.
    InstallGermanQt(state_->germanQt);

    // QApplication has set the C locale from the environment; take its separator.
    SetDecimalMark(ReadDecimalMarkFromLocale());
    state_->qt->installEventFilter(&state_->localeWatcher);
    FollowInputTimes();

    Application = this;
}

TApplication::~TApplication()
{
    // Runs before the members go, so the destructors of the printer and the state already find
    // Application null.
    Application = nullptr;
}

const std::string& TApplication::Title() const { return state_->title; }

int TApplication::Run(TForm& mainForm)
{
    mainForm.Show();
    return QApplication::exec();
}

void TApplication::Guard(const std::function<void()>& handler) noexcept
{
    // RunAndReport lets no exception out, so the count comes down again after every handler.
    ++state_->handlerDepth;
    RunAndReport(handler);
    // A hold begun at depth 2 outlasts handlers that start and return deeper inside, and ends when
    // the count falls to 1.
    --state_->handlerDepth;
    // What was typed while this handler printed reaches its field now that it is done.
    if (state_->typingHold.Holding() && state_->handlerDepth < state_->holdingHandlerDepth)
        state_->typingHold.End();
}

void TApplication::RunAndReport(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        // The exception must not pass through the Qt code between this handler and RunNested, so
        // it waits in nestedError. A later one replaces it.
        if (state_->nestedDepth > 0) {
            state_->nestedError = std::current_exception();
            return;
        }
        try {
            throw;
        } catch (const std::exception& error) {
            Report(error);
        } catch (...) {
            Report(UnknownError());
        }
    }
}

void TApplication::HoldTypingUntilHandlerReturns()
{
    // While a hold runs, a further request changes nothing: the handler that began it still ends
    // it.
    if (state_->handlerDepth == 0 || state_->typingHold.Holding())
        return;
    state_->holdingHandlerDepth = state_->handlerDepth;
    state_->typingHold.Begin();
}

void TApplication::WatchTyping(QWidget& field) { state_->typingHold.Watch(field); }

void TApplication::Report(const std::exception& error) noexcept
{
    try {
        ShowException(error);
    } catch (...) {
        WriteToStandardError(state_->title, error.what());
    }
}

void TApplication::RunNested(const std::function<void()>& widgetCall)
{
    // The destructor lowers the depth even when widgetCall or the rethrow below throws.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(++d) {}
        ~Depth() { --depth; }
    } nested(state_->nestedDepth);
    widgetCall();
    // Emptied before the throw, or the next RunNested would throw the old error again. With calls
    // nested in each other, the Guard in between stores the error anew and the outer call passes
    // it on.
    if (state_->nestedError)
        std::rethrow_exception(std::exchange(state_->nestedError, nullptr));
}

void TApplication::ShowException(const std::exception& error)
{
    const std::string text = ErrorBoxText(error.what());
    if (state_->sink) {
        state_->sink(state_->title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ToQString(state_->title), ToQString(text),
                    QMessageBox::Ok);
    const ScanKeyGuard guard(box);  // a scan's Enter must not answer the box unread
    box.exec();
}

void TApplication::SetErrorSink(ErrorSink sink) { state_->sink = std::move(sink); }

TModalResult TApplication::AskYesNoCancel(const std::string& question)
{
    if (state_->questionSink)
        return state_->questionSink(state_->title, question);
    QMessageBox box(QMessageBox::Question, ToQString(state_->title), ToQString(question),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Named here, so the buttons speak German even where Qt's catalogue is missing.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Escape and closing the box count as the escape button, so they end in the default case.
    switch (box.exec()) {
    case QMessageBox::Yes: return TModalResult::mrYes;
    case QMessageBox::No: return TModalResult::mrNo;
    default: return TModalResult::mrCancel;
    }
}

void TApplication::SetQuestionSink(QuestionSink sink) { state_->questionSink = std::move(sink); }

void TApplication::SetPrintDialogSink(PrintDialogSink sink) { state_->printDialogSink = std::move(sink); }

// With no sink set this is an empty function, which must be tested before it is called.
const TApplication::PrintDialogSink& TApplication::GetPrintDialogSink() const { return state_->printDialogSink; }
