#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A text channel to the application's printer: bind, open, write and line ends, close.
// Texts are drawn in the default printer font one after the other along a line; a text
// wider than the rest of the line continues on the next one, and a full page starts a
// new one. The job reaches the printer only at close, whole, so a job given up on the way
// (Discard) or failing at close leaves nothing half-printed.
class PrinterText {
public:
    PrinterText();
    ~PrinterText();
    PrinterText(const PrinterText&) = delete;
    PrinterText& operator=(const PrinterText&) = delete;

    // Attaches the channel to the application's printer and resets it to closed; the other
    // operations work on the printer it was bound to.
    void Bind();
    // Begins a job on the printer last chosen, or the system's default printer; no title.
    void Open();
    void Write(std::string_view text);
    void LineEnd();
    // Finishes the last page and hands the job to the printer.
    void Close();
    // Ends an open job without printing anything of it.
    void Discard();

    // What the last printed job drew: its pages, each a list of its lines as text.
    const std::vector<std::vector<std::string>>& Pages() const;
    // The file the last job was written to, where the printer writes files; else empty.
    const std::string& OutputFile() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};
