// The floor of the data-entry program's start: the same widgets in plain Qt, the same
// window, then the seven headers and the article file read in one call, its 100 records
// split into their fields and set into the grid.
#include "ArticleRecord.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    // The fonts the programs draw in where theirs are missing, as they register them.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Dateneingabe zu Plimsoria"));
    window.setGeometry(0, 0, 1024, 768);
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    window.setFont(windowFont);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::green);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    QLabel banner(&window);
    banner.setGeometry(0, 0, 1017, 50);
    banner.setPixmap(QPixmap(QStringLiteral(ITEMDESK_BANNER)));

    QStandardItemModel model(99, 7);
    QTableView grid(&window);
    grid.setModel(&model);
    grid.setGeometry(0, 48, 1017, 641);
    QFont gridFont(QStringLiteral("Courier"));
    gridFont.setPixelSize(16);
    grid.setFont(gridFont);
    grid.verticalHeader()->hide();
    grid.verticalHeader()->setDefaultSectionSize(24);
    const int widths[] = {123, 276, 120, 117, 117, 118, 117};
    for (int c = 0; c < 7; ++c)
        grid.setColumnWidth(c, widths[c]);

    QPushButton done(QStringLiteral("Eingaben abschliessen"), &window);
    done.setGeometry(752, 696, 185, 25);

    QTimer::singleShot(0, [&] {
        const char* headers[] = {" Strichcode Nr", " Bezeichnung", " Preis", " Erdoel\xE4quivalent",
                                 " UBP", " Reserve", " Extraaktionen"};
        for (int c = 0; c < 7; ++c)
            model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(headers[c]));
        QFile file(qEnvironmentVariable("PLIMSORIA_DRIVE_C") + QStringLiteral("/plimsoria/Datensatz.txt"));
        if (!file.open(QIODevice::ReadOnly))
            std::_Exit(4);
        const QByteArray bytes = file.readAll();
        // Records past the shown rows are held, as the grid holds them.
        const int records = static_cast<int>(bytes.size() / RecordSize);
        std::vector<QString> held;
        for (int r = 0; r < records; ++r) {
            const char* record = bytes.constData() + r * RecordSize;
            for (int c = 0; c < 7; ++c) {
                const FieldLayout& field = RecordLayout[c];
                const int length = static_cast<unsigned char>(record[field.offset]);
                QString text = QString::fromLatin1(record + field.offset + 1, length);
                if (r < model.rowCount())
                    model.setItem(r, c, new QStandardItem(text));
                else
                    held.push_back(std::move(text));
            }
        }
    });
    window.show();
    grid.setFocus();
    return app.exec();
}
