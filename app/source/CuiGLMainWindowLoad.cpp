// The main window's open command: point files (and their drag and drop) read by one reader
// thread at a time into new scene objects, each in its own colour.
#include "CFileIO_scn.h"
#include "CFileIOthread.h"
#include "CalgRunFrame.h"
#include "CglObjPntsXYZC.h"
#include "CglScnObject.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CprogressObject.h"
#include "CthrowBase.h"
#include "Ctools.h"
#include "CuiGLMainWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

/// Puts the window back into its usable state however a load ends: the reader is deleted
/// (which waits for a running read), the window and the view are enabled, the progress timer
/// is stopped and the pending list is emptied, so the next open command shows the dialog.
class CloadGuard
{
public:
    explicit CloadGuard(CuiGLMainWindow& window)
        : m_window(window)
    {
    }
    ~CloadGuard() { restore(); }
    CloadGuard(const CloadGuard&) = delete;
    CloadGuard& operator=(const CloadGuard&) = delete;

    void restore()
    {
        reader.reset();
        scanObject.reset();
        m_window.setEnabled(true);
        m_window.glView->setEnabled(true);
        m_window.progressTimer->stop();
        m_window.fileList.clear();
    }

    std::unique_ptr<Cthread> reader;
    /// The scan-data object a ".scn" reader fills; freed unless the command hands it to the
    /// object manager.
    std::unique_ptr<CglScnObject> scanObject;

private:
    CuiGLMainWindow& m_window;
};

namespace {

using TpointF = math::Cpoint3<float>;
using TpointCF = CglPointC<float, unsigned char>;
using kora3D::CpcLoader;
using kora3D::TreadStop;

const char* const s_loadFilter = "Punktewolke (*.xyz *.xyzc *.asc);;Scandaten (*.scn);;Alle (*.*)";

bool isMoveAction(Qt::DropAction action)
{
    return (action & (Qt::MoveAction | Qt::TargetMoveAction)) != 0;
}

/// Runs `reader` (the guard owns it from here) on slot 0 while the GUI thread waits with the
/// window disabled and answering (`CalgRunFrame::waitUntil`); a failure the reader stored is
/// thrown here.
void runReader(CuiGLMainWindow& window, CloadGuard& restore, Cthread* reader)
{
    restore.reader.reset(reader);
    reader->create(0, false);
    window.setEnabled(false);
    window.update();
    CalgRunFrame::waitUntil(window, [reader] { return !reader->isRunning(0); });
    reader->errThrow(0);
}

/// Destroys the finished reader and enables the window again.
void endReader(CuiGLMainWindow& window, CloadGuard& restore)
{
    restore.reader.reset();
    window.setEnabled(true);
    window.update();
}

/// Reads `file` into `points` with a `Treader` thread. Returns where the read stopped early
/// (never for readers that do not report it).
template <class Treader, class Tpoint>
TreadStop readPoints(CuiGLMainWindow& window, CloadGuard& restore, const std::string& file,
    std::vector<Tpoint>& points)
{
    auto* reader = new Treader(file, &points, window.progress);
    runReader(window, restore, reader);
    TreadStop stop;
    if constexpr (std::is_base_of_v<kora3D::CFileIOreader<Tpoint>, Treader>)
        stop = reader->readStop();
    endReader(window, restore);
    return stop;
}

/// Turns the points read from the file `name` into a new scene object of colour `rgb`. No point
/// at all and a read that stopped early both give a warning; the command goes on either way.
template <class Tobject, class Tpoint>
void addCloud(CuiGLMainWindow& window, std::vector<Tpoint>& points, const std::string& name,
    const unsigned char rgb[3], const TreadStop& stop)
{
    if (points.empty()) {
        // Without this the user would see no reaction at all.
        QMessageBox::warning(&window, QStringLiteral("Datei laden"),
            QStringLiteral("Datei kann nicht geladen werden!"), QMessageBox::Ok);
        return;
    }
    auto* object = new Tobject;
    object->setName(name);
    object->setColor(rgb); // before the points: a cloud without own colours takes it over
    object->setPoints(points);
    window.objManager->addObject(object);
    if (stop.stopped) {
        // The points before the bad line are kept, but the user must know that the cloud is
        // incomplete.
        CthrowBase error(CthrowBase::ERR_FILEFRMT, std::string());
        error << name + ":" + std::to_string(stop.line);
        QMessageBox::warning(&window, QStringLiteral("Datei laden"),
            QString::fromStdString(error.getErrStr(false)), QMessageBox::Ok);
    }
}

/// Reads the ".scn" file `file` into a new scan-data object with the scan-data reader thread and
/// adds the object as `name` in colour `rgb`. Scan data without a scan line gives a warning and
/// no object; a file that no scan-data form reads throws the reader's stored error here.
void addScanData(CuiGLMainWindow& window, CloadGuard& restore, const std::string& file,
    const std::string& name, const unsigned char rgb[3])
{
    restore.scanObject.reset(new CglScnObject);
    runReader(window, restore, new kora3D::CFileIO_scn(file, &restore.scanObject->scanData));
    endReader(window, restore);
    if (restore.scanObject->scanData.scnVecData().empty()) {
        restore.scanObject.reset();
        QMessageBox::warning(&window, QStringLiteral("Datei laden"),
            QStringLiteral("Datei kann nicht geladen werden!"), QMessageBox::Ok);
        return;
    }
    CglScnObject* object = restore.scanObject.release();
    object->updateScanData();
    object->setName(name);
    object->setColor(rgb);
    window.objManager->addObject(object);
}

} // namespace

void CuiGLMainWindow::loadFiles(CloadGuard& restore)
{
    QString selectedFilter = QString::fromLatin1(appConfig.loadFilter.c_str());
    if (fileList.isEmpty()) {
        fileList = QFileDialog::getOpenFileNames(this, tr("Datei"),
            QFile::decodeName(appConfig.loadPath.c_str()), QString::fromLatin1(s_loadFilter),
            &selectedFilter, QFileDialog::Options());
        if (fileList.isEmpty())
            return;
        appConfig.loadFilter = selectedFilter.toLatin1().toStdString();
    }
    CappConfig::remember(appConfig.loadPath,
        Ctools::fsPathFromName(QFile::encodeName(fileList.first()).toStdString(), true));
    std::printf("selected filter: %s\n", selectedFilter.toLatin1().constData());
    std::fflush(stdout);

    for (const QString& entry : QStringList(fileList)) {
        if (entry.isNull())
            continue;
        const std::string file = QFile::encodeName(entry).toStdString();
        const std::string name = Ctools::fsFileFromName(file);
        glView->setEnabled(false);
        progressTimer->start(CalgRunFrame::pollMs);
        std::string ext = Ctools::fsGetFileExt(file);
        unsigned char rgb[3];
        loadColor(loadCount, colorRamp.steps, glView->scene.objects.empty(), rgb);
        ++loadCount;
        if (ext == ".asc") {
            unsigned columns = 0;
            std::uint64_t size = 0, lines = 0;
            if (!CpcLoader<TpointF>::getFileInfo(columns, progress, file, size, lines))
                columns = 0;
            ext = columns == 3 ? ".xyz" : columns == 6 ? ".xyzc" : ext;
        }
        if (ext == ".scn") {
            addScanData(*this, restore, file, name, rgb);
        } else if (ext == ".xyz") {
            std::vector<TpointF> points;
            const TreadStop stop
                = readPoints<kora3D::CFileIO_xyz<TpointF>>(*this, restore, file, points);
            addCloud<CglObjPntsXYZ<TpointF>>(*this, points, name, rgb, stop);
        } else if (ext == ".xyzc") {
            std::vector<TpointCF> points;
            const TreadStop stop
                = readPoints<kora3D::CFileIO_xyzc<TpointCF>>(*this, restore, file, points);
            addCloud<CglObjPntsXYZC<TpointCF>>(*this, points, name, rgb, stop);
        } else if (ext == ".pts") {
            std::vector<TpointCF> points;
            const TreadStop stop
                = readPoints<kora3D::CFileIO_ptsc<TpointCF>>(*this, restore, file, points);
            addCloud<CglObjPntsXYZC<TpointCF>>(*this, points, name, rgb, stop);
        } else {
            QMessageBox::warning(
                this, tr("Datei laden"), tr("Unbekanntes Dateiformat"), QMessageBox::Ok);
        }
    }

    progressTimer->stop();
    progressBar->setValue(100);
    updateProgressBar();
    glView->setStandardView(1);
    glView->setEnabled(true);
    glView->updateGL();
    glView->setFocus();
    fileList.clear();
}

void CuiGLMainWindow::on_actionLoadFile_triggered()
{
    CloadGuard restore(*this);
    try {
        loadFiles(restore);
    } catch (const CthrowBase& e) {
        restore.restore();
        QMessageBox::critical(
            this, tr("Datei laden"), QString::fromStdString(e.getExtErrStr(true)), QMessageBox::Ok);
    } catch (...) {
        restore.restore();
        QMessageBox::critical(
            this, tr("Datei laden"), tr("Datei kann nicht geladen werden!"), QMessageBox::Ok);
    }
}

void CuiGLMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (isMoveAction(event->dropAction())) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void CuiGLMainWindow::dropEvent(QDropEvent* event)
{
    if (isMoveAction(event->dropAction())) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    const QMimeData* data = event->mimeData();
    if (data->hasUrls() && !data->urls().isEmpty()) {
        for (const QUrl& url : data->urls()) {
            const QString file = url.toLocalFile();
            if (QFileInfo(file).isFile())
                fileList.append(file);
        }
        on_actionLoadFile_triggered();
    }
    event->acceptProposedAction();
}
