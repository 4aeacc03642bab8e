// One sale of one article through the till's own handlers, its receipt printed on "PDF-Datei"
// into the folder given, under the offscreen platform: a till process whose system calls a
// test can trace.
//
//     till_printer FOLDER
//
// Exits 0 once the receipt is in the folder.
#include "Application.h"
#include "support/GuiTest.h"
#include "support/PdfPrinter.h"
#include "support/TillStart.h"

#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "till_printer FOLDER\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication app(argc, argv);
    try {
        TempDrive drive;
        const PdfPrinter printer(argv[1]);
        auto form = StartTill(drive, {Article("4000000000001", "Artikel 1", "2.5")});
        QTest::keyClicks(form->Edit1.LineEdit(), QStringLiteral("4000000000001"));
        QTest::mouseClick(form->Button1.Widget(), Qt::LeftButton);
        Settle();
        return printer.Files().size() == 1 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "till_printer: %s\n", error.what());
        return 1;
    }
}
