#include "DisplayPlatform.h"

#include <QByteArray>
#include <QtGlobal>

void PreferXWhereBothDisplays()
{
    // Qt's own choice goes native in a Wayland session once its Wayland plugin is installed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArray("xcb;wayland"));
}
