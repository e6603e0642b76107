/*
 * Loads an SCN file into caller-owned scan data on a single worker slot. The current binary form
 * is tried first, then the older form. If both fail, a file-load error naming the file is recorded
 * for the owner, with the current form's failure kept as its cause. Line and point counts are
 * logged afterwards on every path.
 */
#include "CFileIO_scn.h"

#include "Clog.h"
#include "CthrowBase.h"
#include "scn/CscanData.h"
#include "scn/CscandataOld_io.h"
#include "scn/Cscandata_io.h"
#include "stdEmpty.h"

#include <memory>
#include <utility>

namespace kora3D {

namespace {

constexpr unsigned long kStopTimeout = 60000;
constexpr unsigned int kMapLimit = 268435456;

} // namespace

CFileIO_scn::CFileIO_scn(std::string fileName, scan::CscanData* data)
    : Cthread(1, false, false)
    , data(data)
    , fileName(std::move(fileName))
{
    toSet(kStopTimeout);
}

CFileIO_scn::~CFileIO_scn()
{
    // Ends the slot here, while `fileName` and `data` still exist, because `threadProc` reads
    // both.
    terminateAll();
}

void CFileIO_scn::threadProc(int)
{
    // The current form's failure, kept as the cause when the older forms fail too.
    std::unique_ptr<CthrowBase> first;
    try {
        scan::Cscandata_io::read_bin(fileName, *data, kMapLimit);
        Clog(ClogDefs::LT_INFO, 200) << "found format SCN2";
    } catch (...) {
        try {
            // Rethrown only to sort the failure: a `CthrowBase` is cloned as the cause, and any
            // other exception leaves `first` empty.
            throw;
        } catch (const CthrowBase& ex) {
            first.reset(ex.clone());
        } catch (...) {
        }
        try {
            scan::CscandataOld_io::read_bin(fileName, *data);
            // Only the older form's path calls `initStructure` after reading.
            data->initStructure();
            Clog(ClogDefs::LT_INFO, 200) << "found format SCN1";
        } catch (...) {
            Clog(ClogDefs::LT_ERROR, 400) << "cant load SCN-File";
            // The error goes to slot 0 with the file name appended, so the owner sees it when it
            // asks that slot.
            if (first)
                errSet(CthrowBase(*first, CthrowBase::ERR_FILELOAD, std::c_empty) << fileName, 0);
            else
                errSet(CthrowBase(CthrowBase::ERR_FILELOAD, std::c_empty) << fileName, 0);
        }
    }
    // Runs after success or failure alike and counts whatever `data` holds: for example, lines of
    // 100, 200 and 50 points log "SCN scanlines: 3 points: 350".
    const scan::CscanData::Tlines& lines = data->scnVecData();
    std::size_t points = 0;
    for (const auto& line : lines)
        points += line.size();
    Clog(ClogDefs::LT_INFO, 200) << "SCN scanlines: " << lines.size() << " points: " << points;
}

} // namespace kora3D
