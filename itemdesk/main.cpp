#include "Application.h"
#include "FirstStart.h"
#include "Form1.h"

int main(int argc, char** argv)
{
    Files::CreateDefaultDriveOnFirstStart();  // as the installer made c:\plimsoria
    TApplication app(argc, argv, "org.plimsoria.Itemdesk");
    Itemdesk::TForm1 Form1;
    return app.Run(Form1);
}
