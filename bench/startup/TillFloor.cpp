// The floor of the till's start: the same widgets in plain Qt, the same window, the print
// dialog on a printer, then the four headers and the article file read in one call.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <cstdlib>

// Builds the window up front and leaves the dialog, headers and file to a callback that runs once
// the event loop starts.
int main(int argc, char** argv)
{
    // The fonts the programs draw in where theirs are missing, as they register them.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kassenscanner"));
    window.setGeometry(255, 325, 1024, 768);
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(16);
    windowFont.setBold(true);
    window.setFont(windowFont);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::darkBlue);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    // Children live on the stack after their window, so they are destroyed first and detach
    // themselves; declared the other way round, the window would delete stack objects.
    QLabel banner(&window);
    banner.setGeometry(0, 0, 1017, 105);
    banner.setPixmap(QPixmap(QStringLiteral(TILL_BANNER)));

    QStandardItemModel model(21, 4);
    QTableView grid(&window);
    grid.setModel(&model);
    grid.setGeometry(24, 128, 568, 569);
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPixelSize(13);
    gridFont.setBold(true);
    grid.setFont(gridFont);
    grid.verticalHeader()->hide();
    grid.verticalHeader()->setDefaultSectionSize(24);
    // The widths add up to 558, which leaves 10 of the grid's 568 pixels for its frame.
    const int widths[] = {50, 210, 140, 158};
    for (int c = 0; c < 4; ++c)
        grid.setColumnWidth(c, widths[c]);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);

    QLineEdit field(&window);
    field.setGeometry(688, 128, 225, 28);
    field.setMaxLength(26);
    QPushButton total(QStringLiteral("Total"), &window);
    total.setGeometry(720, 208, 161, 57);
    QLabel label1(&window), label2(&window);
    label1.setGeometry(608, 632, 393, 33);
    label2.setGeometry(608, 664, 393, 33);

    // Lives outside the callback, so the bytes read stay in memory after it returns.
    QByteArray table;
    // Queued here but run only inside app.exec(), after the window is shown and the grid has
    // focus; the captured locals last because main is still waiting there.
    QTimer::singleShot(0, [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(qEnvironmentVariable("PLIMSORIA_PDF_DIR") + QStringLiteral("/Beleg.pdf"));
        QPrintDialog dialog(&printer, &window);
        // Blocks in a nested event loop until the dialog closes. The result is ignored, so headers
        // and file follow even after a cancel.
        dialog.exec();
        const QString headers[] = {QStringLiteral("Anzahl"), QStringLiteral("Artikel"),
                                   QStringLiteral("Erdoelaequivalent L"), QStringLiteral("km mit 5-L Auto")};
        for (int c = 0; c < 4; ++c)
            model.setHeaderData(c, Qt::Horizontal, headers[c]);
        QFile file(qEnvironmentVariable("PLIMSORIA_DRIVE_C") + QStringLiteral("/plimsoria/Datensatz.txt"));
        // Ends the process without destructors; StartOnce takes any nonzero exit code as a failed
        // run.
        if (!file.open(QIODevice::ReadOnly))
            std::_Exit(4);
        table = file.readAll();
    });
    window.show();
    grid.setFocus();
    return app.exec();
}
