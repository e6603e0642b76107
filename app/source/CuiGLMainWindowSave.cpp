// The main window's save command: the selected point clouds and scan data of the scene written
// one after the other into one file that the user names, through a temporary file that replaces
// the target only when every write succeeded.
#include "CFileIOthread.h"
#include "CalgRunFrame.h"
#include "CglObjPntsXYZC.h"
#include "CglScnObject.h"
#include "CglView.h"
#include "CpcLoader.h"
#include "CthrowBase.h"
#include "Ctools.h"
#include "CuiGLMainWindow.h"
#include "platform/PatomicFile.h"
#include "platform/Psystem.h"
#include "scn/Cscandata_io.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

using TpointF = math::Cpoint3<float>;
using TpointD = math::Cpoint3<double>;
using TpointCF = CglPointC<float, unsigned char>;
using kora3D::CpcLoader;

const char* const s_saveFilter = "Punktewolke (*.xyz);;Punktewolke (*.xyzc)";
/// Scan-data files up to this size are written through a mapping.
const unsigned int s_scanMapLimit = 268435456;

enum class Tformat { xyz, xyzc, scn, unknown };

Tformat formatOf(const std::string& ext)
{
    if (ext == ".xyz")
        return Tformat::xyz;
    if (ext == ".xyzc")
        return Tformat::xyzc;
    if (ext == ".scn")
        return Tformat::scn;
    return Tformat::unknown;
}

/// Puts the window back into its usable state however a save ends: a writer thread is deleted
/// (which waits for it), then an uncommitted temporary file is removed; the window is enabled and
/// the progress timer stopped.
class CsaveGuard
{
public:
    explicit CsaveGuard(CuiGLMainWindow& window)
        : m_window(window)
    {
    }
    ~CsaveGuard() { restore(); }
    CsaveGuard(const CsaveGuard&) = delete;
    CsaveGuard& operator=(const CsaveGuard&) = delete;

    void restore()
    {
        writer.reset();
        target.reset();
        m_window.setEnabled(true);
        m_window.update();
        m_window.progressTimer->stop();
    }

    /// The name the writers of `format` open the save's file by, announced to it before each
    /// writer starts: the point writers append to it (written in place, the old file is emptied
    /// before the first of them begins), the scan-data writer replaces it as a whole.
    const std::string& fileFor(Tformat format)
    {
        using TbyName = platform::CatomicFile::TbyName;
        if (!target->handOverByName(format == Tformat::scn ? TbyName::sizes : TbyName::appends))
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, platform::errorText(target->error()))
                << target->tempPath());
        return target->tempPath();
    }

    /// The temporary file of the save; the writer thread is deleted before it.
    std::unique_ptr<platform::CatomicFile> target;
    std::unique_ptr<Cthread> writer;

private:
    CuiGLMainWindow& m_window;
};

/// Runs the appending writer thread `writer` (the guard owns it from here) on slot 0 while the
/// GUI thread waits with the window answering (`CalgRunFrame::waitUntil`); a failure the writer
/// stored is thrown here.
template <class Twriter> void runWriter(CuiGLMainWindow& window, CsaveGuard& guard, Twriter* writer)
{
    guard.writer.reset(writer);
    writer->append = true;
    writer->create(0, false);
    CalgRunFrame::waitUntil(window, [writer] { return !writer->isRunning(0); });
    writer->errThrow(0);
    guard.writer.reset();
}

/// A cloud of plain points: written by a writer thread, with the drawing colours for ".xyzc".
template <class T>
bool writePlainCloud(
    CuiGLMainWindow& window, CsaveGuard& guard, CglObjPntsXYZ<T>& cloud, Tformat format)
{
    if (format == Tformat::xyz)
        runWriter(window, guard,
            new kora3D::CFileIO_write_xyz<T>(
                guard.fileFor(format), &cloud.points, window.progress));
    else if (format == Tformat::xyzc)
        runWriter(window, guard,
            new kora3D::CFileIO_write_xyzc<T>(
                guard.fileFor(format), &cloud.points, &cloud.colors, window.progress));
    else
        return false;
    return true;
}

/// Appends `object` to the save's file in `format` when its exact type has a writer for that
/// format. Returns false when the object is skipped.
bool writeObject(CuiGLMainWindow& window, CsaveGuard& guard, CglObjectBase& object, Tformat format)
{
    // The exact type decides: a coloured cloud is a plain cloud too, but is written on the GUI
    // thread by its own writers.
    const std::type_info& type = typeid(object);
    if (type == typeid(CglObjPntsXYZ<TpointF>))
        return writePlainCloud(window, guard, static_cast<CglObjPntsXYZ<TpointF>&>(object), format);
    if (type == typeid(CglObjPntsXYZ<TpointD>))
        return writePlainCloud(window, guard, static_cast<CglObjPntsXYZ<TpointD>&>(object), format);
    if (type == typeid(CglObjPntsXYZC<TpointCF>)) {
        auto& cloud = static_cast<CglObjPntsXYZC<TpointCF>&>(object);
        if (format == Tformat::scn)
            return false;
        const std::string& file = guard.fileFor(format);
        CpcLoader<TpointCF>::s_append = true;
        // The writers without a thread of their own run aside as well, so that the window
        // keeps answering.
        CalgRunFrame::runAside(window, [&] {
            if (format == Tformat::xyzc)
                CpcLoader<TpointCF>::writeXYZC(
                    file.c_str(), cloud.points, cloud.colors, window.progress);
            else
                CpcLoader<TpointCF>::writeXYZ(file.c_str(), cloud.points, window.progress);
        });
        return true;
    }
    if (type == typeid(CglScnObject)) {
        auto& scan = static_cast<CglScnObject&>(object);
        if (format == Tformat::xyzc)
            return false;
        const std::string& file = guard.fileFor(format);
        CpcLoader<TpointD>::s_append = true;
        CalgRunFrame::runAside(window, [&] {
            if (format == Tformat::xyz)
                CpcLoader<TpointD>::writeXYZ(
                    file.c_str(), scan.scanData.scnVecData(), window.progress);
            else
                scan::Cscandata_io::write_bin(file, scan.scanData, s_scanMapLimit);
        });
        return true;
    }
    return false;
}

} // namespace

void CuiGLMainWindow::on_actionSaveFile_triggered()
{
    CsaveGuard guard(*this);
    try {
        QString selectedFilter = QString::fromLatin1(appConfig.saveFilter.c_str());
        const QString chosen = QFileDialog::getSaveFileName(this, tr("Datei speichern"),
            QFile::decodeName(appConfig.savePath.c_str()), QString::fromLatin1(s_saveFilter),
            &selectedFilter, QFileDialog::Options());
        if (chosen.isEmpty())
            return;
        const std::string file = QFile::encodeName(chosen).toStdString();
        appConfig.saveFilter = selectedFilter.toLatin1().toStdString();
        const std::string directory = Ctools::fsPathFromName(file, true);

        // An unknown suffix has no writer: the file is left alone instead of being emptied.
        const Tformat format = formatOf(Ctools::fsGetFileExt(file));
        if (format == Tformat::unknown) {
            QMessageBox::warning(
                this, tr("Datei speichern"), tr("Unbekanntes Dateiformat"), QMessageBox::Ok);
            CappConfig::remember(appConfig.savePath, directory);
            return;
        }
        progressTimer->start();

        // Every write of this save goes into one temporary file beside the target, which the
        // writers append to (a ".scn" is replaced by each scan object, the last one stays).
        // Only a complete save replaces the target; an existing target of 0 bytes and a new
        // one that nothing was written for are left as they are. Where the target is written
        // in place (other names, a folder the user may not write), it holds exactly what this
        // save wrote, as a replaced one does.
        CpcLoader<TpointF>::s_append = false;
        std::uint64_t oldSize = 0;
        if (!CpcLoader<TpointF>::getFileInfo(file, oldSize))
            oldSize = 0;
        guard.target = std::make_unique<platform::CatomicFile>(file);
        platform::CatomicFile& target = *guard.target;
        if (!target.open())
            CORE_THROW(
                CthrowBase(CthrowBase::ERR_FILECREAT, platform::errorText(target.error())) << file);
        const std::string temp = target.tempPath();

        setEnabled(false);
        update();
        bool written = false;
        try {
            for (CglObjectBase* object : glView->scene.objects) {
                const unsigned char shown
                    = CglObjectBase::STATE_VISIBLE | CglObjectBase::STATE_SELECTED;
                if (object && (object->state & shown) == shown)
                    written |= writeObject(*this, guard, *object, format);
            }
        } catch (const CthrowBase& e) {
            // The writers name the temporary file, a hidden name the user never chose: their
            // text names the chosen file instead.
            std::string text = e.getErrStr(false);
            for (std::size_t at = text.find(temp); at != std::string::npos;
                 at = text.find(temp, at + file.size()))
                text.replace(at, temp.size(), file);
            CORE_THROW(CthrowBase(e, CthrowBase::ERR_FILESAVE, text) << file);
        }
        if (written || oldSize != 0) {
            // The scan-data writer replaces the temporary file by a file of its own; the
            // target's permissions go onto that file.
            if (format == Tformat::scn && QFile::exists(chosen))
                QFile::setPermissions(QFile::decodeName(temp.c_str()), QFile::permissions(chosen));
            if (!target.commit())
                CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, platform::errorText(target.error()))
                    << file);
        }

        guard.restore();
        progressBar->setValue(100);
        updateProgressBar();
        CappConfig::remember(appConfig.savePath, directory);
    } catch (...) {
        guard.restore();
        reportError(tr("Datei speichern"));
    }
}
