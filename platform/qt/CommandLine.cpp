#include "CommandLine.h"

#include "GermanQt.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>

namespace {

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Qt's platform plugin aborts without a display; these are what it would connect to.
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

std::optional<int> EndsOnCommandLine(int argc, char** argv, const char* description,
                                     const char* version)
{
    // Nothing to read and a display to start on: the line has nothing to say.
    if (argc <= 1 && HasDisplay())
        return std::nullopt;
    // A core application reads the line and speaks German without needing a display.
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromUtf8(version));
    QTranslator germanQt;
    InstallGermanQt(germanQt);

    const QString name = QCoreApplication::applicationName();
    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromUtf8(description)
                                     + QStringLiteral("\nAnleitung: man ") + name);
    // Our own help option: Qt's adds --help-all for Qt's options, which this line does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe an."));
    parser.addOption(help);
    const QCommandLineOption versionOption = parser.addVersionOption();

    bool understood = parser.parse(QCoreApplication::arguments());
    QString error = parser.errorText();
    if (understood && !parser.positionalArguments().isEmpty()) {
        understood = false;
        error = QStringLiteral("Unerwartetes Argument '%1'.")
                    .arg(parser.positionalArguments().first());
    }
    if (!understood) {
        Print(stderr, name + QStringLiteral(": ") + error + u'\n' + parser.helpText());
        return 2;
    }
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        Print(stdout, name + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return 0;
    }
    if (!HasDisplay()) {
        Print(stderr, name
                          + QStringLiteral(": Keine grafische Anzeige gefunden (weder DISPLAY "
                                           "noch WAYLAND_DISPLAY ist gesetzt); bitte in einer "
                                           "Desktop-Sitzung starten.\n"));
        return 1;
    }
    return std::nullopt;
}
