#include "Application.h"
#include "Form1.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv, "org.plimsoria.Itemdesk");
    Itemdesk::TForm1 Form1;
    return app.Run(Form1);
}
