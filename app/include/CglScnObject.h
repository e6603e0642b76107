#pragma once

#include "CbaseVecN.h"
#include "CglObjectBase.h"
#include "CglPointC.h"
#include "scn/CscanData.h"

#include <vector>

/// Scan data (`scan::CscanData`) shown in the OpenGL view: every scan line as a run of points in
/// the object colour, selected points in the highlight colour. It offers the point clouds'
/// selection operations, per scan line.
///
/// The shell fills `scanData` (the scan-data reader thread, the thinning of scan data) and then
/// calls `updateScanData`, which takes the point lines into `lines` and sizes a selection mask
/// and a colour array per line. Until the first `updateScanData` `lines` is null and every
/// operation does nothing. A line whose length changed without `updateScanData` has its mask and
/// colours brought to its length (new points unselected, in the object colour) by the next
/// operation.
///
/// GUI thread only; drawing and selection need the view's OpenGL context to be current.
class CglScnObject : public CglObjectBase
{
public:
    /// Empty scan data, no lines, named "CglScnObject", kind `OBJ_SCAN`.
    CglScnObject();
    ~CglScnObject() override;

    /// Stores the object colour and recolours every line.
    void setColor(const unsigned char rgb[3]) override;
    /// Unselects every point and recolours.
    void clearSelection() override;
    /// Removes the selected points of every line (each selected point near the front of a line
    /// takes the place of the last unselected point behind it), then `calcObjParam`; the kept
    /// points all show the object colour and none is selected. Normals and point-info bytes of
    /// the scan data no longer match the changed lines and are dropped (state bits 30 and 28
    /// cleared); the lines' number and the records stay.
    void deleteSelection() override;
    /// Inverts every point's selection and recolours.
    void reverseSelection() override;
    /// Draws every line that holds points from its point and colour arrays (GL_DOUBLE vertices),
    /// and the dashed axis-aligned box when the object is selected. Leaves the current colour as
    /// the colour arrays left it.
    void draw() override;
    /// Gives the points of every line whose projection lies inside `polygon` the selection
    /// `value` (see `CglObjectBase::setSelection`), then recolours; logs its run time
    /// ("setSelection").
    void setSelection(const math::Cpolygon2<float>& polygon, const double (&modelView)[4][4],
        const double (&projection)[4][4], const core::Carray<double>& viewport,
        bool value) override;
    /// Replaces `out` by the selected points, line by line and within a line in index order.
    void getSelectedPoints(std::vector<math::Cpoint3<double>>& out) override;

    /// Takes the point lines of `scanData` into `lines`, gives every line a cleared mask and a
    /// colour array in the object colour (dropping the selection), then `calcObjParam`.
    void updateScanData();
    /// Recomputes the axis-aligned box and its corners, the centroid, the oriented box and the
    /// info text ("points: n") from all lines; lines without points and points with a
    /// non-finite coordinate count for nothing for the box, and without a finite point it is
    /// (0, 0, 0) to (0, 0, 0). Without any line it logs the Warning
    /// "EMPTY CglScnObject::calcObjParam()" and changes nothing.
    void calcObjParam();

    /// The scan data shown; the shell reads, writes and thins it directly.
    scan::CscanData scanData;
    /// One selection mask per line, one bit per point.
    std::vector<std::vector<bool>> lineMasks;
    /// The point lines of `scanData`; null until the first `updateScanData`.
    scan::CscanData::Tlines* lines;
    /// One colour array per line, one entry per point, handed to OpenGL.
    CbaseVecN<CbaseVecN<Trgb>> lineColors;

private:
    /// False before the first `updateScanData`. Otherwise takes the point lines anew (the handle
    /// may have been given another record) and brings the masks and colours to the lines.
    bool prepare();
    /// Colours every point: the highlight colour when selected, else the object colour.
    void recolour();
    /// Recounts `selectedCount` from the masks.
    void countSelected();
};
