/*
 * Starts the data-entry program: process-wide settings first, then the command line, which may end
 * the run, and only then the drive folder and the window.
 */
#include "Application.h"
#include "CommandLine.h"
#include "FileSizeSignal.h"
#include "FirstStart.h"
#include "ItemdeskForm.h"
#include "Utf8CharacterType.h"

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    ChooseUtf8CharacterType();
    const char* description = "Dateneingabe zu Plimsoria: die Artikel des Kassenscanners erfassen.";
    if (const auto status = EndsOnCommandLine(argc, argv, description, PLIMSORIA_VERSION))
        return *status;
    Files::CreateDefaultDriveOnFirstStart();  // as the installer made c:\plimsoria
    TApplication app(argc, argv, "org.plimsoria.Itemdesk");
    // Declared after app, so destroyed before it.
    Itemdesk::TForm1 Form1;
    return app.Run(Form1);
}
