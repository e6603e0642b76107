#include "CglScene.h"

#include "Carray.h"
#include "CglObjectBase.h"
#include "CtimeMeas.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

// OpenGL's column-major matrix as row-major [r][c].
void transposed(const GLdouble (&gl)[16], double (&out)[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = gl[c * 4 + r];
}

// Coordinates OpenGL can take: it works in single precision, where larger values become
// infinite; a margin keeps products and sums of them finite as well.
constexpr double kGlRange = 1e30;

bool withinGlRange(const math::Cpoint3<double>& p)
{
    return std::fabs(p.x) <= kGlRange && std::fabs(p.y) <= kGlRange && std::fabs(p.z) <= kGlRange;
}

} // namespace

CglScene::CglScene()
    : QObject(nullptr)
    , minPoint(0, 0, 0)
    , maxPoint(0, 0, 0)
    , center(0, 0, 0)
    , scale(1.0)
    , showAxes(false)
    , m_hostScaled(false)
{
}

CglScene::~CglScene() = default;

void CglScene::draw()
{
    // A scene beyond single precision (coordinates far out, or a scale too small or too large
    // for it) is scaled on the host: the objects that can hand OpenGL their normalised
    // coordinates, and the model-view matrix stays as the view set it.
    m_hostScaled = !(withinGlRange(minPoint) && withinGlRange(maxPoint) && scale >= 1.0 / kGlRange
        && scale <= kGlRange);
    if (!m_hostScaled) {
        glScaled(scale, scale, scale);
        glTranslated(-center.x, -center.y, -center.z);
    }
    if (showAxes) {
        // At the centre, a tenth of the largest extent long (in normalised units on the host).
        const long double largest = std::max({ static_cast<long double>(maxPoint.x) - minPoint.x,
            static_cast<long double>(maxPoint.y) - minPoint.y,
            static_cast<long double>(maxPoint.z) - minPoint.z });
        const double length = m_hostScaled
            ? static_cast<double>(0.1L * largest * scale)
            : static_cast<double>(std::min<long double>(0.1L * largest, DBL_MAX));
        glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
        glLineWidth(3.0f);
        glEnable(GL_LINE_SMOOTH);
        glPushMatrix();
        if (!m_hostScaled)
            glTranslated(center.x, center.y, center.z);
        glBegin(GL_LINES);
        glColor3d(1, 0, 0);
        glVertex3d(0, 0, 0);
        glVertex3d(length, 0, 0);
        glColor3d(0, 1, 0);
        glVertex3d(0, 0, 0);
        glVertex3d(0, length, 0);
        glColor3d(0, 0, 1);
        glVertex3d(0, 0, 0);
        glVertex3d(0, 0, length);
        glEnd();
        glPopMatrix();
        glPopAttrib();
    }
    for (CglObjectBase* obj : objects) {
        if (!obj || !(obj->state & CglObjectBase::STATE_VISIBLE))
            continue;
        if (!m_hostScaled) {
            obj->draw();
        } else if (!obj->drawScaled(center, scale)) {
            // What single precision can show of it (a normal-sized shape near the centre).
            glPushMatrix();
            glScaled(scale, scale, scale);
            glTranslated(-center.x, -center.y, -center.z);
            obj->draw();
            glPopMatrix();
        }
    }
}

math::Cpoint3<double> CglScene::normalisedExtents() const
{
    const auto extent = [this](double lo, double hi) {
        return static_cast<double>((static_cast<long double>(hi) - lo) * scale);
    };
    return math::Cpoint3<double>(extent(minPoint.x, maxPoint.x), extent(minPoint.y, maxPoint.y),
        extent(minPoint.z, maxPoint.z));
}

void CglScene::objectMatrices(double (&modelView)[4][4], double (&projection)[4][4]) const
{
    GLdouble glModelView[16], glProjection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, glModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, glProjection);
    transposed(glModelView, modelView);
    transposed(glProjection, projection);
    if (!m_hostScaled)
        return;
    // M · scale · translate(−centre), with the centre scaled first so that nothing overflows.
    const long double c[3] = { static_cast<long double>(center.x) * scale,
        static_cast<long double>(center.y) * scale, static_cast<long double>(center.z) * scale };
    for (int r = 0; r < 4; ++r) {
        long double t = modelView[r][3];
        for (int k = 0; k < 3; ++k) {
            t -= modelView[r][k] * c[k];
            modelView[r][k] *= scale;
        }
        modelView[r][3] = static_cast<double>(t);
    }
}

void CglScene::setPickPos(const math::Cpoint2<float>& pos)
{
    CtimeMeas timer("setPickPos");
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);

    // Depths are read only inside the viewport: past its edge they are undefined and would
    // give spurious picks.
    const int vx0 = viewport[0], vy0 = viewport[1];
    const int vx1 = viewport[0] + viewport[2], vy1 = viewport[1] + viewport[3];
    const int px = static_cast<int>(pos.x);
    const int py = static_cast<int>(pos.y);
    const bool onView = px >= vx0 && px < vx1 && py >= vy0 && py < vy1;
    GLfloat sz = 1.0f;
    if (onView)
        glReadPixels(px, py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &sz);
    std::printf("-->sZ: %lf\n", static_cast<double>(sz));

    const int bw = onView ? std::min(10, vx1 - px) : 0;
    const int bh = onView ? std::min(10, vy1 - py) : 0;
    GLfloat depths[100];
    if (bw > 0 && bh > 0) {
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(px, py, bw, bh, GL_DEPTH_COMPONENT, GL_FLOAT, depths);
    }
    math::Cpoint3<double> p3d(0, 0, 0);
    bool found = false;
    float zlim = 1.0f;
    for (int i = 0; i < bw * bh && !found; ++i) {
        const float z = depths[i];
        if (z == 0.0f || z == 1.0f || !(z < zlim))
            continue;
        GLdouble x, y, zz;
        if (gluUnProject(pos.x, pos.y, z, modelView, projection, viewport, &x, &y, &zz)
            == GL_TRUE) {
            p3d = math::Cpoint3<double>(x, y, zz);
            found = true;
        } else {
            std::printf("Picking: UNPROJECT failed\n");
            zlim = z;
        }
    }
    if (found && m_hostScaled) {
        // Unprojected in the normalised frame the scene drew in: back to the objects' one.
        const auto back = [this](double v, double c) {
            return static_cast<double>(c + static_cast<long double>(v) / scale);
        };
        p3d = math::Cpoint3<double>(
            back(p3d.x, center.x), back(p3d.y, center.y), back(p3d.z, center.z));
    }
    std::printf("p3d: %lf\t%lf\t%lf\n", p3d.x, p3d.y, p3d.z);

    double best = 1000000.0;
    CglObjectBase* picked = nullptr;
    for (CglObjectBase* obj : objects) {
        if (!obj)
            continue;
        obj->state &= static_cast<unsigned char>(~CglObjectBase::STATE_SELECTED);
        double d = 0;
        if ((obj->state & CglObjectBase::STATE_VISIBLE) && found
            && isInsideBox(obj->boxCorners, p3d, d)) {
            std::printf("inside (%lf)!\n", d);
            if (std::fabs(d) < best) {
                picked = obj;
                best = d;
                std::printf("hit\n");
            } else {
                std::printf("no hit!\n");
            }
        }
    }
    if (picked)
        picked->state |= CglObjectBase::STATE_SELECTED;
    int i = 0;
    for (CglObjectBase* obj : objects) {
        std::printf("object[%d] picked: %d\n", i++,
            obj && (obj->state & CglObjectBase::STATE_SELECTED) ? 1 : 0);
    }
    std::fflush(stdout);
}

void CglScene::applySelection(const math::Cpolygon2<float>& polygon, bool select)
{
    if (polygon.size() < 3)
        return;
    GLint glViewport[4];
    glGetIntegerv(GL_VIEWPORT, glViewport);
    double modelView[4][4], projection[4][4];
    objectMatrices(modelView, projection);
    core::Carray<double> viewport;
    viewport.allocate(4);
    for (int k = 0; k < 4; ++k)
        viewport[k] = glViewport[k];
    for (CglObjectBase* obj : objects)
        if (obj && (obj->state & CglObjectBase::STATE_SELECTED))
            obj->setSelection(polygon, modelView, projection, viewport, select);
}

void CglScene::clearSelection()
{
    for (CglObjectBase* obj : objects)
        if (obj && (obj->state & CglObjectBase::STATE_SELECTED))
            obj->clearSelection();
}

void CglScene::deleteSelection()
{
    for (CglObjectBase* obj : objects)
        if (obj && (obj->state & CglObjectBase::STATE_SELECTED))
            obj->deleteSelection();
    emit objectChanged();
}

void CglScene::reverseSelection()
{
    for (CglObjectBase* obj : objects)
        if (obj && (obj->state & CglObjectBase::STATE_SELECTED))
            obj->reverseSelection();
}

void CglScene::clear()
{
    for (CglObjectBase* obj : objects)
        delete obj;
    objects.clear();
    updateBoundingBox();
}

void CglScene::updateBoundingBox()
{
    if (objects.empty()) {
        minPoint = maxPoint = center = math::Cpoint3<double>(0, 0, 0);
        scale = 1.0;
        return;
    }
    const auto visible
        = [](const CglObjectBase* o) { return o && (o->state & CglObjectBase::STATE_VISIBLE); };
    // Only finite extents count: an object without a finite point (NaN extents) or one whose
    // extents overflowed would make the whole scene infinite, and every object would vanish.
    math::Cpoint3<double> lo(DBL_MAX, DBL_MAX, DBL_MAX);
    math::Cpoint3<double> hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    bool any = false;
    for (const CglObjectBase* obj : objects) {
        if (!visible(obj))
            continue;
        bool finite = true;
        for (unsigned k = 0; k < 3; ++k)
            finite = finite && std::isfinite(obj->minPoint[k]) && std::isfinite(obj->maxPoint[k]);
        if (!finite)
            continue;
        any = true;
        for (unsigned k = 0; k < 3; ++k) {
            if (obj->minPoint[k] < lo[k])
                lo[k] = obj->minPoint[k];
            if (obj->maxPoint[k] > hi[k])
                hi[k] = obj->maxPoint[k];
        }
    }
    if (!any)
        return;
    minPoint = lo;
    maxPoint = hi;
    // Halves first: the sum of two coordinates near the largest double would overflow.
    center = minPoint * 0.5 + maxPoint * 0.5;
    // The extents in a wider type, where max − min cannot overflow; where single precision holds
    // them, rounded to it first, as the scale has always been computed.
    const long double extents[3] = { static_cast<long double>(maxPoint.x) - minPoint.x,
        static_cast<long double>(maxPoint.y) - minPoint.y,
        static_cast<long double>(maxPoint.z) - minPoint.z };
    const long double largest = *std::max_element(extents, extents + 3);
    if (largest > FLT_MAX) {
        // Up to twice the largest double: its reciprocal is still a (subnormal) double above 0.
        scale = static_cast<double>(1.0L / largest);
        return;
    }
    const float rounded = std::max({ static_cast<float>(extents[0]), static_cast<float>(extents[1]),
        static_cast<float>(extents[2]) });
    if (rounded != 0.0f)
        scale = 1.0 / static_cast<double>(rounded);
}

void CglScene::removeObject(CglObjectBase* obj)
{
    objects.remove(obj);
}

void drawBox(const std::vector<math::Cpoint3<double>>& corners)
{
    if (corners.size() != 8)
        return;
    math::Cpoint3<double> box[8];
    std::copy(corners.begin(), corners.end(), box);
    drawBox(box);
}

void drawBox(const math::Cpoint3<double>& min, const math::Cpoint3<double>& max)
{
    math::Cpoint3<double> box[8];
    setBoxCorners(box, min, max);
    drawBox(box);
}
