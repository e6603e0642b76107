#include "platform/PsystemInfo.h"
#include "workbenchMain.h"

#include <QApplication>
#include <QGLFormat>

// Starts the Qt application and runs workbenchMain with OpenGL and SSE2 checks and 2000.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return workbenchMain(
        app, argc, argv, [] { return QGLFormat::hasOpenGL(); }, [] { return platform::hasSse2(); },
        2000);
}
