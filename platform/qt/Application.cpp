#include "Application.h"

#include "DecimalMark.h"
#include "Form.h"
#include "Graphics.h"
#include "QtText.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <cctype>
#include <clocale>

TApplication* Application = nullptr;

namespace {

// Re-reads the decimal separator when the system announces new regional settings.
class LocaleWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LocaleChange && watched == qApp) {
            std::setlocale(LC_NUMERIC, "");
            SetDecimalMark(ReadDecimalMarkFromLocale());
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

struct TApplication::State {
    std::unique_ptr<QApplication> qt;
    QTranslator germanQt;
    LocaleWatcher localeWatcher;
    std::string title;
    ErrorSink sink;
    QuestionSink questionSink;
    int nestedDepth = 0;
    std::exception_ptr nestedError;
};

std::string ErrorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

std::string TitleFromProgramPath(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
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

    state_->qt = std::make_unique<QApplication>(argc, argv);
    state_->title = TitleFromProgramPath(argc > 0 ? argv[0] : "");
    QApplication::setApplicationName(ToQString(state_->title));
    if (desktopFileName)
        QGuiApplication::setDesktopFileName(QString::fromUtf8(desktopFileName));

    // Standard dialogs speak German whatever the user's language.
    if (state_->germanQt.load(QStringLiteral("qtbase_de"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&state_->germanQt);

    // QApplication has set the C locale from the environment; take its separator.
    SetDecimalMark(ReadDecimalMarkFromLocale());
    state_->qt->installEventFilter(&state_->localeWatcher);

    Application = this;
}

TApplication::~TApplication()
{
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
    try {
        handler();
    } catch (...) {
        if (state_->nestedDepth > 0) {
            state_->nestedError = std::current_exception();
            return;
        }
        try {
            throw;
        } catch (const std::exception& error) {
            ShowException(error);
        } catch (...) {
            ShowException(std::runtime_error("Unbekannter Fehler"));
        }
    }
}

void TApplication::RunNested(const std::function<void()>& widgetCall)
{
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(++d) {}
        ~Depth() { --depth; }
    } nested(state_->nestedDepth);
    widgetCall();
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
    switch (box.exec()) {
    case QMessageBox::Yes: return TModalResult::mrYes;
    case QMessageBox::No: return TModalResult::mrNo;
    default: return TModalResult::mrCancel;
    }
}

void TApplication::SetQuestionSink(QuestionSink sink) { state_->questionSink = std::move(sink); }
