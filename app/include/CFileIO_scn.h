#pragma once

#include "Cthread.h"

#include <string>

namespace scan {
class CscanData;
}

namespace kora3D {

/// Reads a ".scn" file into scan data on slot 0: first as the current form
/// (`scan::Cscandata_io::read_bin`, mapped up to 256 MiB), and when that fails as an older form
/// (`scan::CscandataOld_io::read_bin`, then `initStructure`). Logs "found format SCN2" or
/// "found format SCN1" and then "SCN scanlines: <lines> points: <points>" (Info).
///
/// When both readers fail it logs the Error "cant load SCN-File" and stores `CthrowBase`
/// ERR_FILELOAD with the file name, chained to the current-form reader's failure, so the load
/// action's `errThrow(0)` shows it; nothing leaves the body. A failed read leaves the scan data
/// as it was.
///
/// The stop time-out is 60000 ms: stopping a running read waits that long before it logs an
/// Error, and then keeps waiting (threads are never killed). The caller keeps the scan data
/// alive and leaves it alone until the thread has been deleted.
class CFileIO_scn : public Cthread
{
public:
    CFileIO_scn(std::string fileName, scan::CscanData* data);
    /// Stops slot 0 (waits for a running read).
    ~CFileIO_scn() override;

    scan::CscanData* data; ///< receives the file's content
    std::string fileName;

protected:
    void threadProc(int slot) override;
};

} // namespace kora3D
