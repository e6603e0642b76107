/*
 * Builds scene objects for fitted shapes: a plane, sphere, cylinder, line, circle and cone. Each
 * one computes its extents, selection box and info text once, in its constructor, and then draws
 * itself with immediate-mode OpenGL. The constructors fill orientedBox (the line leaves it empty),
 * and extentsFromOrientedBox derives minPoint, maxPoint and the axis-aligned boxCorners from it.
 * The scene's picking tests against those boxCorners. Each draw() pops the attributes it pushes
 * and adds the dashed selection box only while the object is selected, and the sphere first makes
 * sure GLUT has been initialised.
 */
#include "CglObjShapes.h"

#include "CglScene.h"
#include "geometric.h"
#include "minBoundingBox.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>

using math::Cpoint3;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = 3.14159265358979323846;
// NaN in every component marks a point that has no value. unit() returns it for a zero vector, and
// the plane outline starts out as it.
const Cpoint3<double> invalidPoint(nan, nan, nan);
constexpr std::size_t textSize = 256;

// A zero vector has no direction, so the result is all NaN, which orientAlong detects with
// isValid.
Cpoint3<double> unit(const Cpoint3<double>& p)
{
    const double len = p.length();
    return len == 0.0 ? invalidPoint : p / len;
}

// Smallest and largest x, y, z of the oriented box (strict comparisons from its first corner,
// (0, 0, 0) for an empty box), then the axis-aligned corners.
void extentsFromOrientedBox(CglObjectBase& obj)
{
    Cpoint3<double> lo(0.0, 0.0, 0.0);
    Cpoint3<double> hi(0.0, 0.0, 0.0);
    if (!obj.orientedBox.empty()) {
        // For example, corners (1,5,2) and (3,0,4) give lo (1,0,2) and hi (3,5,4).
        lo = hi = obj.orientedBox.front();
        for (const auto& c : obj.orientedBox)
            for (unsigned int i = 0; i < 3; ++i) {
                if (c[i] < lo[i])
                    lo[i] = c[i];
                if (c[i] > hi[i])
                    hi[i] = c[i];
            }
    }
    obj.minPoint = lo;
    obj.maxPoint = hi;
    setBoxCorners(obj.boxCorners, lo, hi);
}

// The square of half diagonal s around p in the frame of `axis`, then the same square moved by
// h along the axis: the box that touches a cylinder of radius s / sqrt(2).
void axisBox(
    CglObjectBase& obj, const Cpoint3<double>& p, const Cpoint3<double>& axis, double s, double h)
{
    Cpoint3<double> u;
    Cpoint3<double> v;
    shapeFrame(axis, u, v);
    // The four points are a quarter turn apart around p. With the s = r·√2 that callers pass, r =
    // 1 gives corners 1.414 from p and a square 2 wide whose edges lie 1 from p.
    const Cpoint3<double> ring[4] = { p + u * s, p + v * s, p - u * s, p - v * s };
    // The axis is normalised first so that h is a true length along it, however long the stored
    // direction is. The shifted ring is the far cap.
    const Cpoint3<double> shift = unit(axis) * h;
    obj.orientedBox.assign(ring, ring + 4);
    for (const auto& c : ring)
        obj.orientedBox.push_back(c + shift);
    extentsFromOrientedBox(obj);
    // The cast hands orientedBox to the calcCentroid overload that takes a vector of points.
    obj.center
        = kora3D::calcCentroid(static_cast<const std::vector<Cpoint3<double>>&>(obj.orientedBox));
}

// Moves to `p` and turns the z axis onto the unit direction d. A direction opposite to z is
// turned half round about x (the cross product with z cannot give that axis).
void orientAlong(const Cpoint3<double>& p, const Cpoint3<double>& d)
{
    glTranslated(p.x, p.y, p.z);
    // Rotating by acos(d.z), the angle between the unit d and z, about w turns the z axis (along
    // which GLU and GLUT build shapes) onto d. For example, d = (1,0,0) gives w = (0,−1,0) and a
    // −90° turn, which carries z onto x. A d parallel to z gives a zero cross product and
    // therefore a NaN w.
    const Cpoint3<double> w = unit(math::cross(d, Cpoint3<double>(0.0, 0.0, 1.0)));
    if (w.isValid())
        glRotated(-std::acos(d.z) * 180.0 / pi, w.x, w.y, w.z);
    else if (d.z < 0.0)
        glRotated(180.0, 1.0, 0.0, 0.0);
}

void drawSelectedBox(const CglObjectBase& obj, bool oriented)
{
    // With oriented set, the stored corners are drawn, and the vector overload of drawBox draws
    // them only when there are exactly eight. Otherwise the axis-aligned box from minPoint to
    // maxPoint is drawn.
    if (!(obj.state & CglObjectBase::STATE_SELECTED))
        return;
    if (oriented)
        drawBox(static_cast<const std::vector<Cpoint3<double>>&>(obj.orientedBox));
    else
        drawBox(obj.minPoint, obj.maxPoint);
}

// Frees the GLU quadric when the unique_ptr leaves scope, so every draw() that creates one
// releases it on each return path.
struct TquadricDeleter
{
    void operator()(GLUquadric* q) const { gluDeleteQuadric(q); }
};
using Tquadric = std::unique_ptr<GLUquadric, TquadricDeleter>;

// freeglut ends the process when a shape is drawn before glutInit; it is initialised once, with
// a program name only.
void ensureGlut()
{
    // call_once runs glutInit a single time even when several threads draw. glutInit takes
    // non-const char pointers, hence the writable local array.
    static std::once_flag once;
    std::call_once(once, [] {
        int argc = 1;
        char name[] = "Talvor3D_Wendra";
        char* argv[] = { name, nullptr };
        glutInit(&argc, argv);
    });
}

void setInfoText(CglObjectBase& obj, const char* text)
{
    obj.setInfo(text);
}

} // namespace

// Writes at most textSize bytes including the terminator, so buffer must hold textSize chars; each
// caller here passes a local char[textSize]. Longer text is cut off.
void formatText(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, textSize, format, args);
    va_end(args);
}

// Returns in u and v two vectors perpendicular to n and to each other. The helper axis e is z,
// unless n lies within 0.1 rad of ±z, where cross(z, n) would be tiny, and then it is x. For
// example, n = (0,0,1) gives angle 0 and e = x, so u = x×n = (0,−1,0) and v = u×n = (−1,0,0).
void shapeFrame(const Cpoint3<double>& n, Cpoint3<double>& u, Cpoint3<double>& v)
{
    const double angle = std::acos(math::dot(n, Cpoint3<double>(0.0, 0.0, 1.0)));
    const bool nearZ = angle < 0.1 || angle > pi - 0.1;
    const Cpoint3<double> e
        = nearZ ? Cpoint3<double>(1.0, 0.0, 0.0) : Cpoint3<double>(0.0, 0.0, 1.0);
    u = unit(math::cross(e, n));
    v = unit(math::cross(u, n));
}

// The radius shrinks by h / tan((π − psi)/2) over height h. For example, r = 2, h = 1 and psi =
// π/2 give t = 1 and a result of |2 − 1| = 1. A zero tangent (psi = π) would divide by zero, so it
// returns 0. fabs keeps the result non-negative once h passes the point where r − h/t turns
// negative.
double coneTopRadius(double r, double h, double psi)
{
    const double t = std::tan((pi - psi) * 0.5);
    if (t == 0.0)
        return 0.0;
    return std::fabs(r - h / t);
}

// ---------------------------------------------------------------------------------------------

CglObjPlane::CglObjPlane(
    const math::Cplane3<double>& plane_, const std::vector<Cpoint3<double>>& points)
    : plane(plane_)
{
    kind = OBJ_SHAPE;
    name = "CglPlaneObject";
    color[0] = color[1] = color[2] = 128;
    // The outline stays NaN unless the flattened box below comes back with eight corners.
    for (auto& c : outline)
        c = invalidPoint;
    std::vector<Cpoint3<double>> box;
    // The extents come from the minimum bounding box of the points, while the centre comes from
    // the points themselves.
    kora3D::getMinimumBoundingBox(points, box);
    orientedBox.assign(box.begin(), box.end());
    extentsFromOrientedBox(*this);
    center = kora3D::calcCentroid(points);
    // The box corners projected onto the plane form a flat box. Corners 2 to 5 of its minimum
    // bounding box become the four-point outline that draw() fills.
    std::vector<Cpoint3<double>> projected(box);
    math::geometric<double>::project(plane, projected);
    std::vector<Cpoint3<double>> flat;
    kora3D::getMinimumBoundingBox(projected, flat);
    if (flat.size() == 8)
        for (int i = 0; i < 4; ++i)
            outline[i] = flat[static_cast<std::size_t>(i) + 2];
    char text[textSize];
    formatText(text, "a: %lf\nb: %lf\nc: %lf\nd: %lf", plane.normal.x, plane.normal.y,
        plane.normal.z, plane.d);
    setInfoText(*this, text);
}

void CglObjPlane::draw()
{
    glPushAttrib(GL_CURRENT_BIT);
    // Alpha 128 makes the filled plane half transparent, and the white line loop then outlines it.
    glColor4ub(color[0], color[1], color[2], 128);
    glBegin(GL_POLYGON);
    for (const auto& c : outline)
        glVertex3f(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z));
    glEnd();
    glColor3d(1.0, 1.0, 1.0);
    glBegin(GL_LINE_LOOP);
    for (const auto& c : outline)
        glVertex3f(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z));
    glEnd();
    drawSelectedBox(*this, false);
    glPopAttrib();
}

// ---------------------------------------------------------------------------------------------

CglObjSphere::CglObjSphere(const math::Csphere3<double>& sphere_)
    : sphere(sphere_)
{
    kind = OBJ_SHAPE;
    name = "CglSphereObject";
    color[0] = 255;
    color[1] = 255;
    color[2] = 0;
    const Cpoint3<double>& c = sphere.center;
    const double r = sphere.radius;
    // Corners at distance s = r·√2 form a square whose edges lie r from the centre, so the two
    // rings at z = ±r enclose the sphere. For example, r = 1 puts corners at (±1.414, 0) and (0,
    // ±1.414).
    const double s = r * 1.4142135623730951;
    const Cpoint3<double> offsets[8] = { { s, 0.0, r }, { 0.0, s, r }, { -s, 0.0, r },
        { 0.0, -s, r }, { s, 0.0, -r }, { 0.0, s, -r }, { -s, 0.0, -r }, { 0.0, -s, -r } };
    orientedBox.clear();
    for (const auto& o : offsets)
        orientedBox.push_back(c + o);
    extentsFromOrientedBox(*this);
    center = kora3D::calcCentroid(static_cast<const std::vector<Cpoint3<double>>&>(orientedBox));
    char text[textSize];
    formatText(text, "r: %lf\npt:(%lf,%lf,%lf)", r, c.x, c.y, c.z);
    setInfoText(*this, text);
}

void CglObjSphere::draw()
{
    // glutSolidSphere needs GLUT to be initialised; the other shapes use only GLU.
    ensureGlut();
    // GL_ENABLE_BIT lets the pop undo the glEnable(GL_LIGHTING) below.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glColor4ub(color[0], color[1], color[2], 128);
    glEnable(GL_LIGHTING);
    glPushMatrix();
    glTranslated(sphere.center.x, sphere.center.y, sphere.center.z);
    glutSolidSphere(sphere.radius, 30, 30);
    glPopMatrix();
    glPopAttrib();
    drawSelectedBox(*this, true);
}

// ---------------------------------------------------------------------------------------------

CglObjCylinder::CglObjCylinder(const math::Ccylinder3<double>& cylinder_, double height_)
    : cylinder(cylinder_)
    , height(height_)
{
    kind = OBJ_SHAPE;
    name = "CglCylinderObject";
    color[0] = 0;
    color[1] = 255;
    color[2] = 0;
    const double r = cylinder.radius;
    const Cpoint3<double>& p = cylinder.axis.point;
    const Cpoint3<double>& d = cylinder.axis.direction;
    // A half diagonal of r·√2 makes the square's edges touch the cylinder. The box runs from the
    // axis point to height along the axis.
    axisBox(*this, p, d, std::sqrt(r * r + r * r), height);
    char text[textSize];
    formatText(text, "r: %lf\npoint:(%lf,%lf,%lf)\naxis:(%lf,%lf,%lf)\nheight: %lf", r, p.x, p.y,
        p.z, d.x, d.y, d.z, height);
    setInfoText(*this, text);
}

void CglObjCylinder::draw()
{
    glPushAttrib(GL_CURRENT_BIT);
    glColor4ub(color[0], color[1], color[2], 128);
    Tquadric q(gluNewQuadric());
    gluQuadricDrawStyle(q.get(), GLU_FILL);
    glEnable(GL_LIGHTING);
    glPushMatrix();
    orientAlong(cylinder.axis.point, cylinder.axis.direction);
    // gluCylinder builds along +z from the origin, which orientAlong has moved and turned onto the
    // axis.
    gluCylinder(q.get(), cylinder.radius, cylinder.radius, height, 40, 1);
    glPopMatrix();
    // Lighting is switched off by hand because only GL_CURRENT_BIT was pushed.
    glDisable(GL_LIGHTING);
    glPopAttrib();
    drawSelectedBox(*this, true);
}

// ---------------------------------------------------------------------------------------------

CglObjLine::CglObjLine(const math::Cline3<double>& line_, double length_)
    : line(line_)
    , length(length_)
{
    kind = OBJ_SHAPE;
    name = "CglLineObject";
    const Cpoint3<double>& p = line.point;
    const Cpoint3<double>& d = line.direction;
    // The far end lies length along the unit direction. A zero direction makes it NaN.
    const Cpoint3<double> q = p + unit(d) * length;
    minPoint = p;
    maxPoint = q;
    center = (p + q) / 2.0;
    endPoints[0] = p;
    endPoints[1] = q;
    setBoxCorners(boxCorners, p, q);
    // With no oriented box, a selected line shows the box spanned by its two end points.
    orientedBox.clear();
    char text[textSize];
    formatText(text, "point:(%lf,%lf,%lf)\ndir:(%lf,%lf,%lf)\nlength: %lf", p.x, p.y, p.z, d.x, d.y,
        d.z, length);
    setInfoText(*this, text);
}

void CglObjLine::draw()
{
    glPushAttrib(GL_CURRENT_BIT);
    glColor4d(0.0, 1.0, 0.0, 1.0);
    glBegin(GL_LINES);
    for (const auto& e : endPoints)
        glVertex3f(static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z));
    glEnd();
    glPopAttrib();
    drawSelectedBox(*this, false);
}

// ---------------------------------------------------------------------------------------------

CglObjCircle::CglObjCircle(const math::Ccircle3<double>& circle_)
    : circle(circle_)
{
    kind = OBJ_SHAPE;
    name = "CglCircleObject";
    const Cpoint3<double>& c = circle.center();
    const double r = circle.radius();
    Cpoint3<double> u;
    Cpoint3<double> v;
    shapeFrame(circle.plane().normal, u, v);
    // The four points sit at radius r around the centre in the circle's plane. Adding the same
    // four twice gives the eight corners that the box code takes, forming a box of zero height.
    const Cpoint3<double> ring[4] = { c + u * r, c + v * r, c - u * r, c - v * r };
    orientedBox.assign(ring, ring + 4);
    orientedBox.insert(orientedBox.end(), ring, ring + 4);
    extentsFromOrientedBox(*this);
    center = kora3D::calcCentroid(static_cast<const std::vector<Cpoint3<double>>&>(orientedBox));
    char text[textSize];
    formatText(text, "center:(%lf,%lf,%lf)\nradius: %lf", c.x, c.y, c.z, r);
    setInfoText(*this, text);
}

void CglObjCircle::draw()
{
    glPushAttrib(GL_CURRENT_BIT);
    glColor4d(0.0, 1.0, 0.0, 1.0);
    Tquadric q(gluNewQuadric());
    glPushMatrix();
    orientAlong(circle.center(), circle.plane().normal);
    // A thin ring from r to 1.03·r stands for the circle; for example, r = 10 gives a band 0.3
    // wide.
    gluDisk(q.get(), circle.radius(), circle.radius() * 1.03, 40, 20);
    glPopMatrix();
    glPopAttrib();
    drawSelectedBox(*this, false);
}

// ---------------------------------------------------------------------------------------------

CglObjCone::CglObjCone(const Tcone& cone_, double height_)
    : cone(cone_)
    , height(height_)
{
    kind = OBJ_SHAPE;
    name = "CglConeObject";
    color[0] = 0;
    color[1] = 255;
    color[2] = 0;
    const double r = cone.radius;
    const Cpoint3<double>& p = cone.point;
    const Cpoint3<double>& d = cone.axis;
    // The box is sized from the base radius, as the cylinder's is.
    axisBox(*this, p, d, std::sqrt(r * r + r * r), height);
    char text[textSize];
    formatText(text, "r: %lf\n psi:%lf\npoint:(%lf,%lf,%lf)\naxis:(%lf,%lf,%lf)\nheight: %lf", r,
        cone.psi, p.x, p.y, p.z, d.x, d.y, d.z, height);
    setInfoText(*this, text);
}

void CglObjCone::draw()
{
    glPushAttrib(GL_CURRENT_BIT);
    glColor4ub(color[0], color[1], color[2], 128);
    Tquadric q(gluNewQuadric());
    gluQuadricDrawStyle(q.get(), GLU_FILL);
    // Different end radii make gluCylinder draw a frustum, with the base radius at the axis point
    // and the top radius at height.
    const double top = coneTopRadius(cone.radius, height, cone.psi);
    glEnable(GL_LIGHTING);
    glPushMatrix();
    orientAlong(cone.point, cone.axis);
    gluCylinder(q.get(), cone.radius, top, height, 40, 40);
    glPopMatrix();
    glDisable(GL_LIGHTING);
    glPopAttrib();
    drawSelectedBox(*this, true);
}
