#include "CglObjectBase.h"

#include "Cdirec3.h"
#include "Cplane3.h"
#include "geometric.h"

#include <GL/gl.h>
#include <cmath>
#include <utility>

CglObjectBase::CglObjectBase()
    : state(STATE_VISIBLE)
    , kind(OBJ_BASE)
    , info("no object info")
    , name("no object name")
    , highlightColor { 255, 0, 0 }
    , color { 0, 0, 255 }
    , selectedCount(0)
{
    // Every component NaN, not only x, so no extent is ever read uninitialised.
    const double nan = std::nan("");
    const math::Cpoint3<double> invalid(nan, nan, nan);
    for (auto& corner : boxCorners)
        corner = invalid;
    center = minPoint = maxPoint = invalid;
}

CglObjectBase::~CglObjectBase() = default;

void CglObjectBase::setColor(const unsigned char rgb[3])
{
    color[0] = rgb[0];
    color[1] = rgb[1];
    color[2] = rgb[2];
}

void CglObjectBase::setPointSize(float)
{
}

void CglObjectBase::clearSelection()
{
}

void CglObjectBase::deleteSelection()
{
}

void CglObjectBase::reverseSelection()
{
}

void CglObjectBase::setSelection(const math::Cpolygon2<float>&, const double (&)[4][4],
    const double (&)[4][4], const core::Carray<double>&, bool)
{
}

void CglObjectBase::getSelectedPoints(std::vector<math::Cpoint3<double>>&)
{
}

void CglObjectBase::setInfo(std::string text)
{
    info = std::move(text);
}

void CglObjectBase::setName(std::string text)
{
    name = std::move(text);
}

std::string CglObjectBase::getInfo() const
{
    return info;
}

std::string CglObjectBase::getName() const
{
    return name;
}

void setBoxCorners(math::Cpoint3<double> (&corners)[8], const math::Cpoint3<double>& min,
    const math::Cpoint3<double>& max)
{
    corners[0] = math::Cpoint3<double>(min.x, max.y, min.z);
    corners[1] = math::Cpoint3<double>(max.x, max.y, min.z);
    corners[2] = math::Cpoint3<double>(max.x, max.y, max.z);
    corners[3] = math::Cpoint3<double>(min.x, max.y, max.z);
    corners[4] = math::Cpoint3<double>(min.x, min.y, min.z);
    corners[5] = math::Cpoint3<double>(max.x, min.y, min.z);
    corners[6] = math::Cpoint3<double>(max.x, min.y, max.z);
    corners[7] = math::Cpoint3<double>(min.x, min.y, max.z);
}

bool CglObjectBase::drawScaled(const math::Cpoint3<double>&, double)
{
    return false;
}

void drawBox(const math::Cpoint3<double> (&corners)[8])
{
    // The six faces, each closed on itself; every edge is drawn twice, which the dashes hide.
    static const int faces[6][4] = { { 0, 1, 2, 3 }, { 4, 5, 6, 7 }, { 1, 2, 6, 5 }, { 0, 3, 7, 4 },
        { 2, 3, 7, 6 }, { 0, 1, 5, 4 } };
    glPushAttrib(GL_CURRENT_BIT);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(0, 0x00FF); // OpenGL clamps the factor to 1
    glColor3ub(0, 0, 0);
    for (const auto& face : faces) {
        glBegin(GL_LINE_LOOP);
        for (int c : face)
            glVertex3d(corners[c].x, corners[c].y, corners[c].z);
        glEnd();
    }
    glDisable(GL_LINE_STIPPLE);
    glPopAttrib();
}

bool isInsideBox(
    const math::Cpoint3<double> (&corners)[8], const math::Cpoint3<double>& p, double& distance)
{
    // Each face plane passes through a corner with its normal along the edge towards the
    // opposite face, so points inside have a non-negative distance to all six. The three edges
    // from corner 0 (to 1, 3 and 4) span the box in x, y and z.
    static const int planes[6][2] = { { 0, 1 }, { 1, 0 }, { 0, 3 }, { 3, 0 }, { 0, 4 }, { 4, 0 } };
    double smallest = 1000000.0;
    for (const auto& pl : planes) {
        const math::Cpoint3<double>& from = corners[pl[0]];
        const math::Cdirec3<double> normal(corners[pl[1]] - from);
        const math::Cplane3<double> plane(from, normal);
        const double d = math::geometric<double>::distance(plane, p);
        if (d < 0.0)
            return false;
        if (d < smallest) // a NaN distance (edge of length 0) neither rejects nor counts
            smallest = d;
    }
    distance = smallest;
    return true;
}
