#pragma once

#include "Ccircle3.h"
#include "Ccylinder3.h"
#include "CglObjectBase.h"
#include "Cline3.h"
#include "Cplane3.h"
#include "Csphere3.h"
#include "Tcone.h"

#include <vector>

// The fitted shapes of the scene: plane, sphere, cylinder, line, circle and cone. Each is built
// once from a fit's result, computes its extents, box and info text in its constructor and only
// draws itself; the selection operations are the base's (a shape has no points). Degenerate
// parameters are not rejected: they propagate as NaN into the corners and the extents, and the
// drawing then shows nothing sensible for that shape. GUI thread only; `draw` needs the view's
// OpenGL context current.

/// Writes `format` with its arguments (C formatted output) into `buffer`, which holds 256
/// characters: the text is cut to 255 characters and terminated.
void formatText(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// The unit frame (u, v) perpendicular to the unit direction n: e = (1, 0, 0) when n lies within
/// 0.1 rad of +z or of -z, else e = (0, 0, 1); u = unit(e × n), v = unit(u × n). A direction
/// with NaN gives NaN vectors.
void shapeFrame(const math::Cpoint3<double>& n, math::Cpoint3<double>& u, math::Cpoint3<double>& v);

/// Top radius of a cone of base radius r, height h and full opening angle psi:
/// |r - h / tan((pi - psi) / 2)|, and 0 where that tangent is 0 (psi = pi).
double coneTopRadius(double r, double h, double psi);

/// A fitted plane, drawn as the half-transparent rectangle of the fitted points' principal-axes
/// box projected onto the plane, with a white outline. Grey, "CglPlaneObject".
class CglObjPlane : public CglObjectBase
{
public:
    /// `points` are the corners of the box of the fitted points (or the points themselves).
    CglObjPlane(
        const math::Cplane3<double>& plane, const std::vector<math::Cpoint3<double>>& points);
    void draw() override;

    math::Cplane3<double> plane;
    /// The rectangle in the plane, in order around its edge.
    math::Cpoint3<double> outline[4];
};

/// A fitted sphere, drawn solid and lit. Yellow, "CglSphereObject".
class CglObjSphere : public CglObjectBase
{
public:
    explicit CglObjSphere(const math::Csphere3<double>& sphere);
    void draw() override;

    math::Csphere3<double> sphere;
};

/// A fitted cylinder from its axis point over `height` along the axis. Green,
/// "CglCylinderObject".
class CglObjCylinder : public CglObjectBase
{
public:
    CglObjCylinder(const math::Ccylinder3<double>& cylinder, double height);
    void draw() override;

    math::Ccylinder3<double> cylinder;
    double height;
};

/// A fitted line segment from its point over `length` along its direction, drawn green.
/// "CglLineObject". Its minimum and maximum points are the segment's ends as they are (not
/// sorted per axis).
class CglObjLine : public CglObjectBase
{
public:
    CglObjLine(const math::Cline3<double>& line, double length);
    void draw() override;

    math::Cline3<double> line;
    double length;
    math::Cpoint3<double> endPoints[2];
};

/// A fitted circle, drawn as a thin green ring in its plane. "CglCircleObject".
class CglObjCircle : public CglObjectBase
{
public:
    explicit CglObjCircle(const math::Ccircle3<double>& circle);
    void draw() override;

    math::Ccircle3<double> circle;
};

/// A fitted cone from its axis point over `height` along the axis. Green, "CglConeObject".
class CglObjCone : public CglObjectBase
{
public:
    CglObjCone(const Tcone& cone, double height);
    void draw() override;

    Tcone cone;
    double height;
};
