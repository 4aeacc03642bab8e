#pragma once

class QTranslator;

// Qt's own texts (dialog buttons, the command line's messages) in German whatever the user's
// language: loads Qt's German catalogue into translator and installs it in the running
// application; without the catalogue on the system they stay as Qt has them. The translator
// must live as long as the application uses it.
void InstallGermanQt(QTranslator& translator);
