// The fit command of the main window and its six fit actions: each fits a shape to the selected
// points of the first selected object, adds the shape to the scene and reports its parameters.
#include "CalgRunFrame.h"
#include "CglObjShapes.h"
#include "CglView.h"
#include "Clog.h"
#include "CobjManager.h"
#include "CstopWatch.h"
#include "CthrowMath.h"
#include "CtimeMeas.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtFit.h"
#include "approximate.h"
#include "fitDeviation.h"
#include "fitShapes.h"
#include "minBoundingBox.h"

#include <QApplication>
#include <QMessageBox>
#include <cmath>
#include <cstdio>
#include <list>
#include <new>
#include <vector>

namespace {

using Tpoints = std::vector<math::Cpoint3<double>>;

// The selected points of the first selected object (none when nothing is selected).
void collectSelectedPoints(CobjManager& manager, Tpoints& points)
{
    // Callers pass an empty vector, so with nothing selected it stays empty and their point count
    // check rejects the fit; objects selected after the first are ignored.
    const std::list<CglObjectBase*> selected = manager.getSelectedObjects();
    if (!selected.empty())
        selected.front()->getSelectedPoints(points);
}

// The axis point moved to the lowest projection of the points along the direction, and the
// distance between the two extreme projections.
double extentAlong(const Tpoints& points, math::Cline3<double>& line)
{
    // Both ends start at the axis point before getLineExtent sets them. Example: ends at
    // projections −2 and 3 give 5, and the line now starts at the −2 end, so the caller's line is
    // changed in place.
    math::Cpoint3<double> first = line.point;
    math::Cpoint3<double> last = line.point;
    kora3D::getLineExtent(points, line, first, last);
    line.point = first;
    return (last - first).length();
}

// Flushing makes each trace line appear at once on stdout.
void printCylinder(const char* title, const math::Ccylinder3<double>& c)
{
    std::printf("%sr: %lf\npoint: (%lf,%lf,%lf)\naxis: (%lf,%lf,%lf)\n", title, c.radius,
        c.axis.point.x, c.axis.point.y, c.axis.point.z, c.axis.direction.x, c.axis.direction.y,
        c.axis.direction.z);
    std::fflush(stdout);
}

// Runs a refinement step whose solver failures are logged and passed over: the fit goes on with
// what the step left.
template <class F> void guardedSolverStep(const char* unknownText, F&& step)
{
    // Math errors log their extended text and any other exception logs the caller's fixed text;
    // nothing is rethrown, so the shape keeps whatever the step wrote before the throw.
    try {
        step();
    } catch (const math::CthrowMath& e) {
        Clog(ClogDefs::LT_ERROR, 400) << "ERROR solver: " << e.getExtErrStr(true);
    } catch (...) {
        Clog(ClogDefs::LT_ERROR, 400) << unknownText;
    }
}

} // namespace

// Warns and returns true when count is below minimum: a cylinder with 6 of the required 7 points
// is refused, and with 7 it goes on.
bool CuiGLMainWindow::tooFewPoints(std::size_t count, std::size_t minimum, const char* caption)
{
    if (count >= minimum)
        return false;
    QMessageBox::warning(this, tr(caption), tr("zu wenig Punkte ausgewählt"), QMessageBox::Ok);
    return true;
}

void CuiGLMainWindow::addFittedShape(CglObjectBase* shape, const QString& text)
{
    // The shape is handed to objManager and not deleted here; the info text is converted through
    // Latin-1.
    shape->setInfo(text.toLatin1().toStdString());
    objManager->addObject(shape);
    // Clearing the selection of the first selected object means the next fit needs a fresh pick of
    // points.
    const std::list<CglObjectBase*> selected = objManager->getSelectedObjects();
    if (!selected.empty())
        selected.front()->clearSelection();
    glView->updateGL();
}

// Only the first selected object is checked: nothing selected, or a shape in first place, ends
// with a warning before anything is disabled. result stays empty unless a fit fills it.
void CuiGLMainWindow::onActionCalcFit()
{
    CstopWatch watch("onActionCalcFit");
    QString result;
    const std::list<CglObjectBase*> selected = objManager->getSelectedObjects();
    if (selected.empty()) {
        QMessageBox::warning(this, tr("Geometrienapproximation"),
            tr("Bitte eine Punktewolke ausgewählt!"), QMessageBox::Ok);
        return;
    }
    if (selected.front()->kind == CglObjectBase::OBJ_SHAPE) {
        QMessageBox::warning(this, tr("Geometrienapproximation"),
            tr("Ausgewählter Datensatz ist keine Punktewolke!"), QMessageBox::Ok);
        return;
    }
    const int maxIter = wgtFit->spinBoxIt->value();
    const bool weights = wgtFit->checkBoxWeighting->isChecked();
    // Disabling, repainting and processing pending events let the greyed-out window show before
    // the fit begins.
    setEnabled(false);
    repaint();
    QApplication::processEvents();
    try {
        // fitType 0 means no function was chosen; 1 to 6 select plane, cylinder, sphere, cone,
        // circle and line, and any other value does nothing.
        switch (wgtFit->fitType) {
        case 0:
            QMessageBox::warning(this, tr("Geometrienapproximation"),
                tr("Bitte eine Funktion auswählen!"), QMessageBox::Ok);
            break;
        case 1:
            onActionFitPlane(result);
            break;
        case 2:
            onActionFitCylinder(result, maxIter, weights);
            break;
        case 3:
            onActionFitSphere(result, maxIter, weights);
            break;
        case 4:
            onActionFitCone(result, maxIter, weights);
            break;
        case 5:
            onActionFitCircle(result);
            break;
        case 6:
            onActionFitLine(result);
            break;
        default:
            break;
        }
    } catch (...) {
        // A failed fit must not leave the window disabled.
        setEnabled(true);
        reportError(tr("Geometrienapproximation"));
    }
    // Reached after a success and after a reported failure alike, so the window is always enabled
    // again.
    setEnabled(true);
    repaint();
    wgtFit->labelResult->setText(result);
    // The time runs from the watch's construction, so it includes any warning box and the
    // re-enabling.
    wgtFit->labelTime->setText(QString::fromStdString(watch.timeText()));
}

void CuiGLMainWindow::onActionFitPlane(QString& result)
{
    CstopWatch watch("*** onActionFitPlane ***");
    Tpoints points;
    collectSelectedPoints(*objManager, points);
    if (tooFewPoints(points.size(), 3, "fit plane"))
        return;
    math::Cplane3<double> plane;
    double dev = 0;
    Tpoints box;
    // The lambda captures the points and all results by reference; they are read only after
    // runAside returns, when the shape is built.
    CalgRunFrame::runAside(*this, [&] {
        std::printf("*** plane normal ***\n");
        {
            CtimeMeas fit("plane normal");
            math::approximate<double>::fitPlaneGeom(points, plane);
        }
        std::printf("a: %lf\tb:%lf\tc: %lf\td: %lf\n", plane.normal.x, plane.normal.y,
            plane.normal.z, plane.d);
        std::fflush(stdout);
        dev = kora3D::calcFitDeviation(plane, points);
        // The bounding box of the selected points goes to CglObjPlane together with the plane.
        kora3D::getMinimumBoundingBox(points, box);
    });
    auto* shape = new CglObjPlane(plane, box);
    result = QString::asprintf("a: %lf\nb:%lf\nc: %lf\nd: %lf\nstddev: %lf", plane.normal.x,
        plane.normal.y, plane.normal.z, plane.d, dev);
    addFittedShape(shape, result);
}

void CuiGLMainWindow::onActionFitSphere(QString& result, int maxIter, bool weights)
{
    CtimeMeas watch("*** onActionFitSphere ***");
    Tpoints points;
    collectSelectedPoints(*objManager, points);
    if (tooFewPoints(points.size(), 4, "fit sphere"))
        return;
    math::Csphere3<double> sphere;
    double dev = 0;
    CalgRunFrame::runAside(*this, [&] {
        std::printf("\nSphere3\n");
        {
            // Both timers cover the same single call to fitSphere3.
            CtimeMeas outer("fitSphere");
            CtimeMeas inner("fitSphere3");
            kora3D::fitSphere3(points, sphere, static_cast<unsigned>(maxIter), weights);
        }
        std::printf("sphere3: r:%lf,%lf,%lf,%lf\n", sphere.radius, sphere.center.x, sphere.center.y,
            sphere.center.z);
        std::fflush(stdout);
        dev = kora3D::calcFitDeviation(sphere, points);
    });
    auto* shape = new CglObjSphere(sphere);
    result = QString::asprintf("r: %lf\npt: %lf,%lf,%lf\nstddev: %lf\n", sphere.radius,
        sphere.center.x, sphere.center.y, sphere.center.z, dev);
    addFittedShape(shape, result);
}

void CuiGLMainWindow::onActionFitCylinder(QString& result, int maxIter, bool weights)
{
    CtimeMeas watch("*** onActionFitCylinder ***");
    Tpoints points;
    collectSelectedPoints(*objManager, points);
    if (tooFewPoints(points.size(), 7, "fit cylinder"))
        return;
    math::Ccylinder3<double> cyl;
    double dev = 0;
    double h = 0;
    CalgRunFrame::runAside(*this, [&] {
        Clog(ClogDefs::LT_INFO, 200) << "fitting cylinder...";
        // Whether or not InitCyl or fitCylinder2 throws, the deviation and the height are then
        // computed from cyl as the step left it.
        guardedSolverStep("unbekannter Fehler in fitCylinderGeom\n", [&] {
            kora3D::InitCyl(points, cyl);
            printCylinder("** init cylinder **\n", cyl);
            CtimeMeas fit("fitCylinder neu");
            kora3D::fitCylinder2(points, cyl, static_cast<unsigned>(maxIter), weights);
            printCylinder("** cylinder neu**\n", cyl);
        });
        dev = kora3D::calcFitDeviation(cyl, points);
        // The cylinder's own axis point is moved to the low end of the points, so the shape and
        // the reported pnt sit at that end, with h the length along the axis.
        h = extentAlong(points, cyl.axis);
    });
    auto* shape = new CglObjCylinder(cyl, h);
    const auto& p = cyl.axis.point;
    const auto& d = cyl.axis.direction;
    result = QString::asprintf("r: %lf\npnt: %lf,%lf,%lf\ndir: %lf,%lf,%lf\nh: %lf\nstddev: %lf",
        cyl.radius, p.x, p.y, p.z, d.x, d.y, d.z, h, dev);
    addFittedShape(shape, result);
}

void CuiGLMainWindow::onActionFitCone(QString& result, int maxIter, bool weights)
{
    CtimeMeas watch("*** onActionFitCone ***");
    Tpoints points;
    collectSelectedPoints(*objManager, points);
    if (tooFewPoints(points.size(), 7, "fit cone"))
        return;
    Tcone cone {};
    double h = 0;
    CalgRunFrame::runAside(*this, [&] {
        // The start comes from a circle in the best-fit plane, seeded at the centroid with radius
        // 0 and fitted to the points; its centre, plane normal and radius form a first cylinder.
        math::Cplane3<double> plane;
        math::approximate<double>::fitPlaneGeom(points, plane);
        math::Ccircle3<double> circle(plane, kora3D::calcCentroid(points), 0.0);
        const math::CqCircleGeom3D<double> prm { 1000, 1e-6, 1e-6, 1e-6 };
        math::approximate<double>::fitCircleGeom(points, circle, prm);
        math::Ccylinder3<double> cyl(
            math::Cline3<double>(circle.center(), circle.plane().normal), circle.radius());
        const math::Cpoint3<double> centroid = kora3D::calcCentroid(points);
        // Example: with radius 8 the centroid may lie up to 2 from the centre; at 3 the cylinder
        // is rebuilt with InitCyl and refined by fitCylinder2.
        if ((centroid - circle.center()).length() > circle.radius() / 4.0) {
            // Points on one side of the circle: a start from the principal axes fits better.
            guardedSolverStep("unbekannter Fehler in fitCylinderGeom\n", [&] {
                kora3D::InitCyl(points, cyl);
                // This refinement always uses 100 iterations, whatever maxIter is.
                kora3D::fitCylinder2(points, cyl, 100u, weights);
            });
        }
        printCylinder("** initial cone cylinder **\n", cyl);
        Clog(ClogDefs::LT_INFO, 200) << "fitting cone...";
        // The cone starts on the cylinder's axis, with the cylinder's absolute radius and a psi of
        // 0.
        cone = Tcone { cyl.axis.point, cyl.axis.direction, std::fabs(cyl.radius), 0.0 };
        guardedSolverStep("unbekannter Fehler in fitCone\n", [&] {
            kora3D::fitCone2(points, cone, static_cast<unsigned>(maxIter), weights);
            std::printf(
                "** cone neu**\nr: %lf\t angle: %lf\t point: (%lf,%lf,%lf) axis (%lf,%lf,%lf)\n",
                cone.radius, cone.psi, cone.point.x, cone.point.y, cone.point.z, cone.axis.x,
                cone.axis.y, cone.axis.z);
            std::fflush(stdout);
        });
        // The axis is a copy, so extentAlong moves only the copy's point: cone.point stays where
        // the fit left it, and h is the extent along the cone's final axis.
        math::Cline3<double> axis(cone.point, cone.axis);
        h = extentAlong(points, axis);
    });
    auto* shape = new CglObjCone(cone, h);
    result = QString::asprintf("r: %lf\npsi:%lf\npnt: %lf,%lf,%lf\ndir: %lf,%lf,%lf\nh: %lf",
        cone.radius, cone.psi, cone.point.x, cone.point.y, cone.point.z, cone.axis.x, cone.axis.y,
        cone.axis.z, h);
    addFittedShape(shape, result);
}

void CuiGLMainWindow::onActionFitLine(QString& result)
{
    CtimeMeas watch("*** onActionFitLine ***");
    Tpoints points;
    // Any exception while collecting is reported as too many points, and the method goes on; the
    // count check then ends it if fewer than 2 points were gathered.
    try {
        collectSelectedPoints(*objManager, points);
    } catch (...) {
        QMessageBox::critical(
            this, tr("fit line"), tr("zu viele Punkte ausgewählt"), QMessageBox::Ok);
    }
    if (tooFewPoints(points.size(), 2, "fit line"))
        return;
    math::Cline3<double> line;
    double dev = 0;
    double length = 0;
    CalgRunFrame::runAside(*this, [&] {
        std::printf("*** line normal ***\n");
        {
            CtimeMeas fit("line normal");
            math::approximate<double>::fitLineGeom(points, line);
        }
        std::printf("pnt: %lf,%lf,%lf\ndir: %lf,%lf,%lf\n", line.point.x, line.point.y,
            line.point.z, line.direction.x, line.direction.y, line.direction.z);
        std::fflush(stdout);
        dev = kora3D::calcFitDeviation(line, points);
        // extentAlong moves line.point to the low end, so the shape and the reported pnt start
        // there, and length spans the points.
        length = extentAlong(points, line);
    });
    auto* shape = new CglObjLine(line, length);
    result = QString::asprintf("pnt: %lf,%lf,%lf\ndir: %lf,%lf,%lf\nlength: %lf\nstddev: %lf",
        line.point.x, line.point.y, line.point.z, line.direction.x, line.direction.y,
        line.direction.z, length, dev);
    addFittedShape(shape, result);
}

void CuiGLMainWindow::onActionFitCircle(QString& result)
{
    CtimeMeas watch("*** onActionFitCircle ***");
    Tpoints points;
    collectSelectedPoints(*objManager, points);
    if (tooFewPoints(points.size(), 7, "fit circle"))
        return;
    math::Ccircle3<double> circle;
    double dev = 0;
    CalgRunFrame::runAside(*this, [&] {
        {
            CtimeMeas fit("circle neu");
            kora3D::fitCircle3D(points, circle);
        }
        dev = kora3D::calcFitDeviation(circle, points);
    });
    const auto& c = circle.center();
    // The circle's values are printed after runAside has returned, whereas the other fits print
    // inside the lambda.
    std::printf("Neu pt: %lf,%lf,%lf\nr: %lf\nstddev: %lf", c.x, c.y, c.z, circle.radius(), dev);
    std::fflush(stdout);
    auto* shape = new CglObjCircle(circle);
    result = QString::asprintf(
        "pt: %lf,%lf,%lf\nr: %lf\nstddev: %lf", c.x, c.y, c.z, circle.radius(), dev);
    addFittedShape(shape, result);
}
