#pragma once

#include "CbaseVecN.h"
#include "CglObjectBase.h"
#include "CglPointC.h"

#include <cstddef>
#include <vector>

/// A point cloud shown in the OpenGL view: every point in the object colour and every selected
/// point in the highlight colour. It keeps the per-point selection that the view's mouse
/// selection produces, deletes, inverts and clears it, hands the selected points to the fits and
/// computes the cloud's extents and info text.
///
/// T is one of the workbench's point types: `math::Cpoint3<float>`, `math::Cpoint3<double>`,
/// `CglPointC<float, unsigned char>`, `CglPointC<double, unsigned char>` (instantiated for these
/// four only). The algorithm drivers read and write `points` and `colors` directly and then call
/// `calcObjParam` or `setColors`. GUI thread only; the per-point loops run OpenMP-parallel.
template <class T> class CglObjPntsXYZ : public CglObjectBase
{
public:
    /// An empty cloud named "CglPntObject", kind `OBJ_POINTS`, draw step 1, point size 2.
    CglObjPntsXYZ();
    ~CglObjPntsXYZ() override;

    /// Stores the object colour and recolours the points (`updateColors`).
    void setColor(const unsigned char rgb[3]) override;
    /// Stores the size only; drawing uses the point size of the OpenGL state.
    void setPointSize(float size) override;
    /// Unselects every point, then `updateColors`.
    void clearSelection() override;
    /// Removes the selected points. The unselected points move to the front (each selected point
    /// near the front takes the place of the last unselected point behind it), keeping their
    /// colours; then `calcObjParam`. An empty cloud is left as it is.
    void deleteSelection() override;
    /// Inverts every point's selection, then `updateColors`.
    void reverseSelection() override;
    /// Draws every `drawStep`-th point from the point and colour arrays (client-side arrays, one
    /// `glDrawArrays`), and the dashed box when the object is selected.
    void draw() override;
    /// The same with the coordinates normalised on the host (see `CglObjectBase::drawScaled`),
    /// for a scene beyond single precision; always true.
    bool drawScaled(const math::Cpoint3<double>& centre, double scale) override;
    /// `calcSelection` on the points with the given polygon, matrices and value, then
    /// `updateColors`.
    void setSelection(const math::Cpolygon2<float>& polygon, const double (&modelView)[4][4],
        const double (&projection)[4][4], const core::Carray<double>& viewport,
        bool value) override;
    /// Replaces `out` by the x, y, z of the selected points, in index order.
    void getSelectedPoints(std::vector<math::Cpoint3<double>>& out) override;
    /// Colours every point: the highlight colour when it is selected, else its own colour
    /// (`pointColor`). Brings the colour array to one entry per point first.
    virtual void updateColors();

    /// Takes over the source's points (the source is left empty), then `calcObjParam` and
    /// `updateColors`.
    void setPoints(std::vector<T>& source);
    /// Takes over the source's colours (the source is left empty), without recolouring; they
    /// stay until the next `updateColors`. Meant to hold one colour per point; another length is
    /// brought to one per point by the next operation that needs it, and drawing shows only the
    /// points that have a colour.
    void setColors(std::vector<Trgb>& source);
    /// Recomputes from `points`: the selection (cleared, one bit per point), the colour array's
    /// length (new entries get the point's unselected colour), the axis-aligned box and its
    /// corners, the centroid, the oriented box, the info text and the draw step. The box holds
    /// the points whose coordinates are all finite (NaN when there is none). The info text's
    /// extents span, per axis, every coordinate that is a number; one is "inf" where a
    /// coordinate is infinite (beyond the point type's range) or the difference overflows, and
    /// "nan" only for an axis without any number. An empty cloud logs the Warning
    /// "EMPTY CglPntObject::calcObjParam()" and changes nothing.
    void calcObjParam();

    /// The draw step of a cloud of n points: 1 up to 5,000,000 points, else n / 5,000,000
    /// truncated.
    static int drawStepFor(std::size_t n);

    /// One colour per point, the colour array handed to OpenGL.
    CbaseVecN<Trgb> colors;
    std::vector<T> points;
    /// One bit per point, set when the point is selected.
    std::vector<bool> selectionMask;
    /// Only every `drawStep`-th point is drawn.
    int drawStep;
    float pointSize;

protected:
    /// The colour of an unselected point i: the object colour.
    virtual Trgb pointColor(std::size_t i) const;
    /// Brings the mask to one bit per point (added bits unset) and recounts `selectedCount`.
    void fitMask();
    /// Recounts `selectedCount` from the mask.
    void countSelected();
};

extern template class CglObjPntsXYZ<math::Cpoint3<float>>;
extern template class CglObjPntsXYZ<math::Cpoint3<double>>;
extern template class CglObjPntsXYZ<CglPointC<float, unsigned char>>;
extern template class CglObjPntsXYZ<CglPointC<double, unsigned char>>;
