#pragma once

#include "Cpoint2.h"
#include "Cpoint3.h"
#include "Cpolygon2.h"

#include <QObject>
#include <list>
#include <vector>

class CglObjectBase;

/// The drawable objects of the workbench and what concerns all of them together: their common
/// extents (from which the view derives a unit-size normalisation), drawing them with an
/// optional axis cross, picking the object under a window position and passing the view's
/// selection operations to the selected objects.
///
/// The objects belong to the scene from the moment the object manager adds them: `clear`
/// destroys them, while the scene's destructor does not. GUI thread only; drawing, picking and
/// `applySelection` need the view's OpenGL context to be current, and picking and selection read
/// the matrices OpenGL holds, so they run after `draw` inside the same matrix push and pop.
class CglScene : public QObject
{
    Q_OBJECT

public:
    /// No objects, zero extents, scale 1, no axis cross.
    CglScene();
    /// Releases the list; the objects are not destroyed.
    ~CglScene() override;

    /// Scales the model-view matrix by `scale` and centres it on `center`, draws the axis cross
    /// when `showAxes` is set, then every visible object in list order. A scene beyond what
    /// single precision holds (coordinates above 1e30 in magnitude, a scale outside 1e-30 to
    /// 1e30) keeps the matrix and lets each object draw its normalised coordinates worked out on
    /// the host (`CglObjectBase::drawScaled`); picking and selection then account for that.
    void draw();
    /// Picks the object under window position `pos` (pixels, origin at the lower left): the
    /// first usable depth of the 10 × 10 pixel block at `pos` (clamped to the viewport) is
    /// unprojected into a 3D point, and of the visible objects whose box holds that point the one
    /// with the smallest face distance (the earlier on ties) becomes the only selected object.
    /// Without geometry under `pos` every object is unselected. Prints its trace to standard
    /// output and logs its run time.
    void setPickPos(const math::Cpoint2<float>& pos);
    /// Applies a screen selection (window coordinates) to every selected object with the
    /// matrices and viewport OpenGL holds; a polygon of fewer than three vertices does nothing.
    void applySelection(const math::Cpolygon2<float>& polygon, bool select);
    /// `clearSelection` of every selected object.
    void clearSelection();
    /// `deleteSelection` of every selected object, then emits `objectChanged()`.
    void deleteSelection();
    /// `reverseSelection` of every selected object.
    void reverseSelection();
    /// Destroys every object, empties the list and recomputes the extents.
    void clear();
    /// Recomputes `minPoint`, `maxPoint`, `center` and `scale` from the visible objects: an
    /// empty list gives the zero box and scale 1; no visible object keeps the previous values;
    /// zero extents keep the previous scale. Objects whose extents are not finite are left out
    /// (when no visible object has finite ones, the previous values stay). The values stay finite
    /// for any finite extents, up to ±the largest double: the centre is formed from halves, the
    /// extents in a wider type (and, where single precision holds them, rounded to it).
    void updateBoundingBox();
    /// The extents times `scale` (about 1 for the largest), without overflow.
    math::Cpoint3<double> normalisedExtents() const;
    /// Removes every entry equal to `obj`; the object is not destroyed.
    void removeObject(CglObjectBase* obj);

    /// The objects, in insertion order.
    std::list<CglObjectBase*> objects;
    math::Cpoint3<double> minPoint;
    math::Cpoint3<double> maxPoint;
    math::Cpoint3<double> center;
    /// 1 / the largest extent.
    double scale;
    /// The polygon the view fills before a selection or a pick (window coordinates).
    math::Cpolygon2<float> selectionPolygon;
    /// Draw the axis cross at the scene centre.
    bool showAxes;

signals:
    void selectionChanged();
    void objectChanged();

private:
    /// The row-major model-view and projection matrices that map the objects' coordinates as
    /// drawn by the last `draw`: OpenGL's, with the host's normalisation added when it scaled.
    void objectMatrices(double (&modelView)[4][4], double (&projection)[4][4]) const;

    /// The last `draw` scaled on the host.
    bool m_hostScaled;
};

/// The dashed black outline of a box whose eight corners (corner order of `setBoxCorners`) are
/// held in a vector; a vector of another size draws nothing.
void drawBox(const std::vector<math::Cpoint3<double>>& corners);
/// The dashed black outline of the axis-aligned box of `min` and `max`.
void drawBox(const math::Cpoint3<double>& min, const math::Cpoint3<double>& max);
