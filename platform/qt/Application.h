#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TForm;
class TPrinter;

// The answer of a question box.
enum class TModalResult { mrYes, mrNo, mrCancel };

// The answer of a print dialog: confirmed or not, and the printer and copies chosen.
struct TPrintDialogAnswer {
    bool confirmed = false;
    std::string printer;
    int copies = 1;
};

// The application object: Qt underneath, the default error box, the handler guard and the
// application's printer.
class TApplication {
public:
    // desktopFileName: the program's desktop entry without ".desktop", so that the desktop
    // shows its icon and name for the windows; none where there is no entry (tests).
    TApplication(int& argc, char** argv, const char* desktopFileName = nullptr);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The program's file name without folder and extension, rest after the first character lowered.
    const std::string& Title() const;

    // Shows the main window and runs the message loop until it is closed.
    int Run(TForm& mainForm);

    // Runs one event handler. An exception ends it and reaches the default error box;
    // nothing crosses Qt's event loop, not even a failure of the box itself.
    void Guard(const std::function<void()>& handler) noexcept;

    // What is typed into an entry field from now until the running handler returns waits,
    // and then reaches its field as typed: a handler that lets the window's events run (a
    // receipt going to the printer) finishes before the typing acts. Outside a handler
    // nothing is held.
    void HoldTypingUntilHandlerReturns();
    // An entry field whose typing such a hold keeps back.
    void WatchTyping(QWidget& field);

    // Runs a widget call that may fire events of our own at once (a text set from inside
    // a change handler): their errors travel on to the caller as in a direct call.
    void RunNested(const std::function<void()>& widgetCall);

    // The default error box: critical icon, one OK button, the title as caption.
    void ShowException(const std::exception& error);

    // Tests record the boxes instead of showing them, so nothing modal blocks a run.
    using ErrorSink = std::function<void(const std::string& caption, const std::string& message)>;
    void SetErrorSink(ErrorSink sink);

    // A question box: question icon, the buttons Ja, Nein and Abbrechen, the title as
    // caption. Escape and closing the box answer Abbrechen.
    TModalResult AskYesNoCancel(const std::string& question);

    // Tests answer the question boxes instead of showing them.
    using QuestionSink = std::function<TModalResult(const std::string& caption, const std::string& question)>;
    void SetQuestionSink(QuestionSink sink);

    // Tests answer the print dialog instead of a person: the printer names offered go in,
    // the answer comes out, and nothing is shown. The dialog asks the sink set, if any.
    using PrintDialogSink = std::function<TPrintDialogAnswer(const std::vector<std::string>& printers)>;
    void SetPrintDialogSink(PrintDialogSink sink);
    const PrintDialogSink& GetPrintDialogSink() const;

    // The application's printer, set up on first use; it goes with the application, before Qt.
    TPrinter& Printer();

private:
    // The handler itself, its failure shown in the default error box.
    void RunAndReport(const std::function<void()>& handler) noexcept;
    // The default error box; should that fail too, the message goes to standard error.
    void Report(const std::exception& error) noexcept;

    struct State;
    std::unique_ptr<State> state_;
    // Made on first use, in its own file: a program that never prints links no printing.
    // Declared after state_, so it goes before Qt.
    std::shared_ptr<TPrinter> printer_;
};

// The one application object of the program, valid while it lives.
extern TApplication* Application;

// The box's text: a full stop is added when the last character comes after "." in byte order.
std::string ErrorBoxText(const std::string& message);

// The caption rule, applied to a program path.
std::string TitleFromProgramPath(const std::string& path);
