#pragma once

#include "scn/CscanData.h"

namespace scan {

/// Moves the contents of `read`, a record the file readers filled, into `data`, which keeps its
/// precision and lock. The readers fill a record of their own and call this only when the whole
/// file was read, so a failed read leaves the caller's data as it was. Cached positions stay
/// valid: the point lines move with their buffers.
inline void replaceScanData(CscanData& data, CscanData& read)
{
    data.clear();
    data.scnScriptInfo().swap(read.scnScriptInfo());
    data.scnStrInfo().swap(read.scnStrInfo());
    data.scnVecData().swap(read.scnVecData());
    data.setSceneConfig(read.getSceneConfig());
    const CscanDataDefs::TcloudInfo& from = read.scnCloudInfo();
    CscanDataDefs::TcloudInfo& to = data.scnCloudInfo();
    to.numPoints = from.numPoints;
    to.numRecords = from.numRecords;
    to.scanID = from.scanID;
    to.state = from.state;
}

} // namespace scan
