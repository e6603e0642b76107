// Writing a calculated graph's inputs and results: single files in a folder, or one flat ZIP
// archive made in a private working folder.

#include "CalgDataImage.h"
#include "CalgDataVecImage.h"
#include "CalgData_io.h"
#include "CalgGraph.h"
#include "CalgNode.h"
#include "Cimage_io.h"
#include "Clog.h"
#include "Ctools.h"
#include "algTools.h"
#include "algZip.h"
#include "platform/PfileStream.h"
#include "platform/PfileSystem.h"

#include <cstdio>
#include <vector>

namespace alg {

namespace {

/// "<prefix><k in two digits>", as "%02d" prints it.
std::string numbered(const char* prefix, unsigned k)
{
    char text[32];
    // %02u pads to at least two digits: k 7 gives "in_07", and k 123 gives "in_123".
    std::snprintf(text, sizeof text, "%s%02u", prefix, k);
    return text;
}

/// "_<i in three digits>", as "_%03d" prints it.
std::string imageSuffix(std::size_t i)
{
    char text[32];
    // i 4 gives "_004".
    std::snprintf(text, sizeof text, "_%03zu", i);
    return text;
}

void warn(const std::string& text)
{
    Clog(ClogDefs::LT_WARNING, 300) << text;
}

/// Writes `data` as data XML to `file`; a failure is logged as a Warning ending in `what`.
void writeData(const std::string& file, const CalgDataContainer& data, const char* what)
{
    // Only CthrowBase failures are logged; any other exception passes on.
    try {
        CalgData_io::write_xml(file, data);
    } catch (const CthrowBase& e) {
        warn("Fehler " + e.getErrStr(false) + what);
    }
}

/// The private working folder of one archive run, removed with everything in it on every path.
class TworkFolder
{
public:
    explicit TworkFolder(const std::string& path)
        : m_path(path)
    {
    }
    ~TworkFolder()
    {
        // An empty path means no folder was made, so nothing is removed. A failed removal only
        // gives a warning.
        if (!m_path.empty() && !Ctools::fsRemoveDir(m_path))
            warn("Der Arbeitsordner " + m_path + " konnte nicht entfernt werden.");
    }
    TworkFolder(const TworkFolder&) = delete;
    TworkFolder& operator=(const TworkFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

// Copies the graph's input files and writes its results into a fresh work folder, then zips that
// folder's files into `archive`. Nothing is returned, so outcomes show only in the log or as an
// exception.
void writeResult(const std::string& archive, const CalgGraph& graph, bool compress, bool overwrite,
    bool withInputs)
{
    // An empty archive name writes nothing.
    if (archive.empty())
        return;
    // Taken against the caller's working directory before anything else happens.
    const std::string target = Ctools::fsRelPath2Abs(archive);
    // Without overwrite, a target that opens for reading counts as existing and stops the run.
    if (!overwrite) {
        platform::CfileStream existing(target, std::ios::in);
        if (existing.is_open()) {
            warn(archive + " existiert bereits und wird nicht überschrieben.");
            return;
        }
    }
    const CbaseVecN<const CalgNode*> sources = graph.sourceNodes();
    const CbaseVecN<const CalgNode*> results = graph.resultNodes();
    const std::string temp = Ctools::fsTempPath();
    if (temp.empty()) {
        warn("Konnte irgendwie keinen Temp-Pfad ermitteln");
        return;
    }
    // The target must have a file-name part.
    if (Ctools::fsFileFromName(target).empty()) {
        warn("Konnte irgendwie keinen Unterpfad ermitteln");
        return;
    }
    // A fresh owner-only folder: no other user can prepare or replace it, and no file of an
    // earlier run goes into this archive.
    const TworkFolder work(platform::makePrivateDirectory(temp, "alg_result_"));
    // An empty path means makePrivateDirectory failed, and the destructor then removes nothing.
    if (work.path().empty()) {
        Clog(ClogDefs::LT_ERROR, 400)
            << "Fehler beim Schreiben von " << archive << ": Kein Arbeitsordner unter " << temp;
        return;
    }
    if (withInputs) {
        // k numbers input slots across all source nodes, so names stay unique: two nodes of two
        // slots each give in_00 to in_03.
        unsigned k = 0;
        for (const CalgNode* node : sources) {
            for (unsigned j = 0; j < node->sourceSlotCount(); ++j, ++k) {
                const CalgDataContainer& slot = node->sourceSlot(j);
                const std::string base = Ctools::fsFilePath(work.path(), numbered("in_", k));
                if (slot.data().type() == CalgData::TYPE_IMAGE) {
                    const auto& item = static_cast<const CalgDataImage&>(slot.data());
                    // An input image without a recorded source path gives only a warning, and its
                    // pixels are not archived.
                    if (item.sourcePath().empty())
                        warn("Pfad eines Eingabebildes wurde nicht gesetzt. Kann nicht ins "
                             "Ergebnis archiviert werden.");
                    else
                        Ctools::ftCopyFile(
                            item.sourcePath(), base + Ctools::fsGetFileExt(item.sourcePath()));
                } else if (slot.data().type() == CalgData::TYPE_VEC_IMAGES) {
                    const auto& item = static_cast<const CalgDataVecImage&>(slot.data());
                    // An empty path list only warns, and the loop below then copies nothing.
                    if (item.sourcePaths().empty())
                        warn("Pfad der Eingabebilder wurde nicht gesetzt. Kann nicht ins "
                             "Ergebnis archiviert werden.");
                    // Each source file is copied under the base name, its three-digit index and
                    // its own extension.
                    for (std::size_t i = 0; i < item.sourcePaths().size(); ++i)
                        Ctools::ftCopyFile(item.sourcePaths()[i],
                            base + imageSuffix(i) + Ctools::fsGetFileExt(item.sourcePaths()[i]));
                } else {
                    writeData(base + ".xml", slot, "Beim Schreiben von Eingabedaten");
                }
            }
        }
    }
    // Output numbering starts again at 0, independent of the inputs.
    unsigned k = 0;
    for (const CalgNode* node : results) {
        for (unsigned j = 0; j < node->resultSlotCount(); ++j, ++k) {
            const CalgDataContainer& slot = node->resultSlot(j);
            const std::string base = Ctools::fsFilePath(work.path(), numbered("out_", k));
            if (slot.data().type() == CalgData::TYPE_IMAGE) {
                // A throw from Cimage_io::write is not caught here. It leaves the function, and
                // the work folder is still removed by its destructor.
                Cimage_io::write(
                    base + ".tif", static_cast<const CalgDataImage&>(slot.data()).image(), 9);
            } else if (slot.data().type() == CalgData::TYPE_VEC_IMAGES) {
                const auto& images = static_cast<const CalgDataVecImage&>(slot.data()).images();
                for (std::size_t i = 0; i < images.size(); ++i)
                    Cimage_io::write(base + imageSuffix(i) + ".tif", images[i], 9);
            } else {
                writeData(base + ".xml", slot, "Beim Schreiben von Ausgabedaten");
            }
        }
    }
    std::vector<_private::TzipEntry> entries;
    // Each listed file enters the archive under its bare file name, which gives the flat archive.
    for (const std::string& file : Ctools::fsGetFileList(work.path(), "*.*", false))
        entries.push_back({ file, Ctools::fsFileFromName(file) });
    // compress selects level 9, and otherwise 0, which stores entries uncompressed. zipEntries
    // logs its own failures, and its result is not used.
    _private::zipEntries(entries, target, compress ? 9 : 0);
}

// Writes only the results, straight into `dir` (the current directory when it is empty), as files
// named <prefix>_out_NN. Each file is checked against overwrite on its own.
void writeResult(
    const std::string& dir, const std::string& prefix, const CalgGraph& graph, bool overwrite)
{
    const std::string folder = dir.empty() ? Ctools::fsGetCWD() : dir;
    // Writes one file unless it exists and may not be replaced.
    const auto mayWrite = [overwrite](const std::string& file) {
        if (!overwrite && Ctools::fsFileExists(file)) {
            warn(file + " existiert bereits. Wird nicht überschrieben.");
            return false;
        }
        return true;
    };
    const auto writeImage = [&](const std::string& file, const Cimage& image) {
        if (!mayWrite(file))
            return;
        // A failed image write is logged as an error, and the remaining results are still written.
        try {
            Cimage_io::write(file, image, 0);
        } catch (const CthrowBase& e) {
            Clog(ClogDefs::LT_ERROR, 400)
                << "Fehler beim Schreiben von " << file << ": " << e.getErrStr(false);
        }
    };
    unsigned k = 0;
    for (const CalgNode* node : graph.resultNodes()) {
        for (unsigned j = 0; j < node->resultSlotCount(); ++j, ++k) {
            const CalgDataContainer& slot = node->resultSlot(j);
            // prefix "run" and k 3 give "run_out_03" inside the folder.
            const std::string base = Ctools::fsFilePath(folder, prefix + "_" + numbered("out_", k));
            if (slot.data().type() == CalgData::TYPE_IMAGE) {
                writeImage(base + ".tif", static_cast<const CalgDataImage&>(slot.data()).image());
            } else if (slot.data().type() == CalgData::TYPE_VEC_IMAGES) {
                const auto& images = static_cast<const CalgDataVecImage&>(slot.data()).images();
                for (std::size_t i = 0; i < images.size(); ++i)
                    writeImage(base + imageSuffix(i) + ".tif", images[i]);
            } else {
                const std::string file = base + ".xml";
                // An existing XML file is skipped, and the loop moves on to the next slot.
                if (!mayWrite(file))
                    continue;
                try {
                    CalgData_io::write_xml(file, slot);
                } catch (const CthrowBase& e) {
                    warn("Fehler beim Schreiben von " + file + ": " + e.getErrStr(false));
                }
            }
        }
    }
}

} // namespace alg
