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

} // namespace

CglScene::CglScene()
    : QObject(nullptr)
    , minPoint(0, 0, 0)
    , maxPoint(0, 0, 0)
    , center(0, 0, 0)
    , scale(1.0)
    , showAxes(false)
{
}

CglScene::~CglScene() = default;

void CglScene::draw()
{
    glScaled(scale, scale, scale);
    glTranslated(-center.x, -center.y, -center.z);
    if (showAxes) {
        const double length = 0.1
            * std::max(
                { maxPoint.x - minPoint.x, maxPoint.y - minPoint.y, maxPoint.z - minPoint.z });
        glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
        glLineWidth(3.0f);
        glEnable(GL_LINE_SMOOTH);
        glPushMatrix();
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
    for (CglObjectBase* obj : objects)
        if (obj && (obj->state & CglObjectBase::STATE_VISIBLE))
            obj->draw();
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
    GLdouble glModelView[16], glProjection[16];
    GLint glViewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, glModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, glProjection);
    glGetIntegerv(GL_VIEWPORT, glViewport);
    double modelView[4][4], projection[4][4];
    transposed(glModelView, modelView);
    transposed(glProjection, projection);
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
    if (std::none_of(objects.begin(), objects.end(), visible))
        return;
    math::Cpoint3<double> lo(DBL_MAX, DBL_MAX, DBL_MAX);
    math::Cpoint3<double> hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (const CglObjectBase* obj : objects) {
        if (!visible(obj))
            continue;
        for (unsigned k = 0; k < 3; ++k) {
            if (obj->minPoint[k] < lo[k])
                lo[k] = obj->minPoint[k];
            if (obj->maxPoint[k] > hi[k])
                hi[k] = obj->maxPoint[k];
        }
    }
    minPoint = lo;
    maxPoint = hi;
    center = (minPoint + maxPoint) * 0.5;
    const float largest = std::max({ static_cast<float>(maxPoint.x - minPoint.x),
        static_cast<float>(maxPoint.y - minPoint.y), static_cast<float>(maxPoint.z - minPoint.z) });
    if (largest != 0.0f)
        scale = 1.0 / static_cast<double>(largest);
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
