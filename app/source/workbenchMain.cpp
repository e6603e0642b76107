#include "workbenchMain.h"

#include "Clog.h"
#include "Ctools.h"
#include "CuiGLMainWindow.h"
#include "appResources.h"
#include "ompWaitPolicy.h"

#include <QApplication>
#include <QBitmap>
#include <QMessageBox>
#include <QSplashScreen>
#include <QStyleFactory>
#include <QThread>
#include <clocale>
#include <memory>

namespace {

// The program's directory without its final "/": the base library reads it from the running
// program itself, so a start through PATH (a bare argv[0]) finds it too.
std::string programDirectory()
{
    std::string dir = Ctools::staticData().exePath;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

} // namespace

int workbenchMain(QApplication& app, int argc, char** argv, const std::function<bool()>& hasOpenGL,
    const std::function<bool()>& hasSse2, unsigned long splashMs)
{
    // Qt takes the user's locale; "%lf" must still write decimal points.
    std::setlocale(LC_NUMERIC, "C");
    const std::string appDir = programDirectory();
    QStyle* style = QStyleFactory::create(QStringLiteral("plastique"));
    if (!style)
        style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style)
        QApplication::setStyle(style);

    if (!hasOpenGL()) {
        QMessageBox::information(nullptr, QStringLiteral("OpenGL"),
            QStringLiteral("This system does not support OpenGL."), QMessageBox::Ok,
            QMessageBox::NoButton);
        return -1;
    }
    if (!hasSse2()) {
        QMessageBox::critical(nullptr, QStringLiteral("SSE2 support"),
            QStringLiteral("This CPU does not support SSE2 instructions."), QMessageBox::Ok,
            QMessageBox::NoButton);
        return -1;
    }

    initAppResources();
    QPixmap pixmap(QStringLiteral(":/new/prefix1/image_splash.png"));
    pixmap = pixmap.scaledToWidth(540, Qt::SmoothTransformation);
    auto* splash = new QSplashScreen(pixmap, Qt::WindowFlags());
    splash->setMask(pixmap.mask());
    splash->ensurePolished();
    splash->show();
    QThread::msleep(splashMs);

    std::string fileToLoad;
    if (argc > 1)
        fileToLoad = argv[1];

    int result = 0;
    {
        CuiGLMainWindow window(Qt::WindowFlags(), appDir, fileToLoad);
        // After the window has read the settings, which install the console's log sink.
        Clog(ClogDefs::LT_INFO, 200) << "OpenMP wait policy: " << kora3D::ompWaitPolicy();
        window.show();
        window.ensurePolished();
        if (!window.fileList.isEmpty())
            QMetaObject::invokeMethod(&window, "on_actionLoadFile_triggered", Qt::DirectConnection);
        splash->finish(&window);
        result = app.exec();
    }
    delete splash;
    return result;
}
