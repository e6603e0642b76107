#pragma once

#include "CbaseVecN.h"
#include "Cpoint3.h"

#include <cstddef>
#include <string>
#include <vector>

namespace core {
template <class T> class Carray;
}
namespace math {
template <class T> class Cpolygon2;
}

/// The base of everything the OpenGL view shows: point clouds, scan data and fitted shapes. It
/// holds what the scene, the view's picking, the object manager and the shell need of any object
/// (name, info text, kind, visibility and selection flags, colours, extents and the number of
/// selected points) and declares the virtual operations through which the scene colours,
/// selects, deletes and draws objects without knowing their type.
///
/// Objects live on the GUI thread; drawing and the selection operations need the view's OpenGL
/// context to be current. The members are public: the scene, the view and the object manager
/// read and write them directly.
class CglObjectBase
{
public:
    /// The kind of an object, set by the constructors; the shell chooses an action's path by it.
    enum enObjKind {
        OBJ_BASE = 0,
        OBJ_SHAPE = 1, ///< a fitted shape
        OBJ_POINTS = 2, ///< a point cloud, coloured or not
        OBJ_SCAN = 3 ///< scan data
    };
    /// Bits of `state`; no other bits are used.
    enum enState : unsigned char {
        STATE_VISIBLE = 0x02, ///< drawn, and counted for the scene's extents
        STATE_SELECTED = 0x04 ///< box drawn; the scene's selection operations reach the object
    };

    /// Visible, not selected, kind `OBJ_BASE`, name "no object name", info "no object info",
    /// colour (0, 0, 255), highlight colour (255, 0, 0), extents and box corners invalid (NaN).
    CglObjectBase();
    virtual ~CglObjectBase();
    CglObjectBase(const CglObjectBase&) = delete;
    CglObjectBase& operator=(const CglObjectBase&) = delete;

    /// Stores the object colour (r, g, b). Point objects also recolour their points.
    virtual void setColor(const unsigned char rgb[3]);
    /// Stores a point size; the base ignores it.
    virtual void setPointSize(float size);
    /// Unselects every point; the base has none.
    virtual void clearSelection();
    /// Removes the selected points; the base has none.
    virtual void deleteSelection();
    /// Inverts the point selection; the base has none.
    virtual void reverseSelection();
    /// Draws the object into the current OpenGL context.
    virtual void draw() = 0;
    /// Draws the object with every coordinate p handed to OpenGL as (p − `centre`) · `scale`,
    /// worked out on the host in a wider type: the scene's way to show coordinates beyond single
    /// precision, which OpenGL would turn into infinities. False (nothing drawn) when the object
    /// cannot; the scene then draws it with `draw` under its matrix. The base cannot.
    virtual bool drawScaled(const math::Cpoint3<double>& centre, double scale);
    /// Gives every point whose projection lies inside `polygon` (window coordinates: pixels,
    /// origin at the lower left, y up) the selection `value` (true adds, false removes). The
    /// matrices are the row-major 4 × 4 model-view and projection matrices and the viewport
    /// (x, y, width, height) that OpenGL held when the scene was drawn. The base has no points.
    virtual void setSelection(const math::Cpolygon2<float>& polygon,
        const double (&modelView)[4][4], const double (&projection)[4][4],
        const core::Carray<double>& viewport, bool value);
    /// Replaces `out` by the selected points in index order; the base leaves `out` unchanged.
    virtual void getSelectedPoints(std::vector<math::Cpoint3<double>>& out);

    void setInfo(std::string text);
    void setName(std::string text);
    std::string getInfo() const;
    std::string getName() const;

    /// Corners of the axis-aligned box in the order of `setBoxCorners`; drawn when the object is
    /// selected and tested by the view's picking.
    math::Cpoint3<double> boxCorners[8];
    /// `STATE_VISIBLE` | `STATE_SELECTED`.
    unsigned char state;
    /// An `enObjKind`.
    int kind;
    std::string info;
    std::string name;
    math::Cpoint3<double> center;
    /// Smallest x, y, z of the axis-aligned box.
    math::Cpoint3<double> minPoint;
    /// Largest x, y, z of the axis-aligned box.
    math::Cpoint3<double> maxPoint;
    /// Corners of the oriented (principal-axes) box, empty or eight.
    CbaseVecN<math::Cpoint3<double>> orientedBox;
    /// Colour (r, g, b) of selected points.
    unsigned char highlightColor[3];
    /// Object colour (r, g, b).
    unsigned char color[3];
    /// Number of selected points, recounted by every operation that changes the selection; the
    /// view sums it over the objects for the status bar.
    std::size_t selectedCount;
};

/// Writes the axis-aligned box of `min` and `max` into `corners` in this order (x, y, z):
/// 0 (min, max, min), 1 (max, max, min), 2 (max, max, max), 3 (min, max, max),
/// 4 (min, min, min), 5 (max, min, min), 6 (max, min, max), 7 (min, min, max).
void setBoxCorners(math::Cpoint3<double> (&corners)[8], const math::Cpoint3<double>& min,
    const math::Cpoint3<double>& max);

/// Draws the box as a dashed black outline (stipple 0x00FF) of its six faces into the current
/// OpenGL context; the current colour and the stipple enable are restored afterwards.
void drawBox(const math::Cpoint3<double> (&corners)[8]);

/// True when `p` lies inside the box of `corners` (corner order of `setBoxCorners`, any
/// orientation of its edges); `distance` then is the smallest distance from `p` to the faces
/// (1,000,000 when every face is degenerate). A face of an edge of length 0 rejects nothing, so a
/// flat box accepts the points of its rectangle. False leaves `distance` unchanged.
bool isInsideBox(
    const math::Cpoint3<double> (&corners)[8], const math::Cpoint3<double>& p, double& distance);
