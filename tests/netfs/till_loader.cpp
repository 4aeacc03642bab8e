// A till that enters its grid over and over: each time it runs the till's own start-up load
// of the article table, under the offscreen platform, and prints what the load saw (one line
// per load, see TillLoad.h). It loads until its standard input ends.
//
//     till_loader < pipe
#include "Application.h"
#include "TillForm.h"
#include "TillLoad.h"

#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace {

bool InputEnded()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0)
        return false;
    char byte;
    return ::read(STDIN_FILENO, &byte, 1) <= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication app(argc, argv);
    // A load shows no box and asks nothing: the print dialog is answered as cancelled.
    Application->SetErrorSink([](const std::string&, const std::string& text) {
        std::printf("error box %s\n", text.c_str());
    });
    Application->SetPrintDialogSink([](const std::vector<std::string>&) { return TPrintDialogAnswer{}; });
    Till::TForm1 till;
    while (!InputEnded()) {
        std::printf("%s\n", LoadAndTell(till).c_str());
        std::fflush(stdout);
    }
    return 0;
}
