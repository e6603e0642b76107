#include "CglObjPntsXYZ.h"
#include "CglObjShapes.h"
#include "CglScene.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtFit.h"
#include "CuiWgtObjectTree.h"
#include "fitShapes.h"
#include "testFiles.h"
#include "testModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <new>

#include <gtest/gtest.h>

namespace {

using P = math::Cpoint3<double>;
using Cloud = CglObjPntsXYZ<P>;
constexpr double pi = 3.14159265358979323846;

struct Tbox
{
    bool shown = false;
    QString title;
    QString text;
};

// Records and confirms the message box that comes up while `command` runs (polled, since the
// fit command processes events itself before its box may show).
Tbox answeringBox(const std::function<void()>& command)
{
    Tbox box;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&box]() {
        auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!b || box.shown)
            return;
        box.shown = true;
        box.title = b->windowTitle();
        box.text = b->text();
        b->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    command();
    QApplication::processEvents();
    return box;
}

class FitCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<CuiGLMainWindow>(Qt::WindowFlags(), dir.path().string(), "");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // A cloud of `points`, all selected, its tree item selected.
    Cloud* addCloud(std::vector<P> points)
    {
        auto* cloud = new Cloud();
        cloud->setPoints(points);
        for (std::size_t i = 0; i < cloud->selectionMask.size(); ++i)
            cloud->selectionMask[i] = true;
        window->objManager->addObject(cloud);
        auto* tree = window->wgtObjectTree->treeWidget;
        tree->clearSelection();
        tree->topLevelItem(tree->topLevelItemCount() - 1)->setSelected(true);
        return cloud;
    }
    // Clicks the dock's OK with fit `type`; a box that comes up is recorded and confirmed.
    Tbox run(int type)
    {
        window->wgtFit->fitType = type;
        return answeringBox([this] { window->wgtFit->btnOK->click(); });
    }
    CglObjectBase* lastObject() { return window->glView->scene.objects.back(); }
    testFiles::CtempDir dir;
    std::unique_ptr<CuiGLMainWindow> window;
};

TEST_F(FitCommand, refusesWithoutACloud)
{
    window->wgtFit->labelResult->setText("alt");
    window->wgtFit->labelTime->setText("alt ms");
    Tbox box = run(1);
    EXPECT_EQ(box.title, "Geometrienapproximation");
    EXPECT_EQ(box.text, "Bitte eine Punktewolke ausgewählt!");
    EXPECT_EQ(window->wgtFit->labelResult->text(), "alt");
    EXPECT_EQ(window->wgtFit->labelTime->text(), "alt ms");

    window->objManager->addObject(new CglObjSphere(math::Csphere3<double>(P(0, 0, 0), 1)));
    window->wgtObjectTree->treeWidget->topLevelItem(0)->setSelected(true);
    box = run(1);
    EXPECT_EQ(box.text, "Ausgewählter Datensatz ist keine Punktewolke!");
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(FitCommand, noFunctionChosen)
{
    addCloud({ P(0, 0, 0), P(1, 0, 0), P(0, 1, 0) });
    window->wgtFit->labelResult->setText("alt");
    const Tbox box = run(0);
    EXPECT_EQ(box.text, "Bitte eine Funktion auswählen!");
    EXPECT_EQ(window->wgtFit->labelResult->text(), "");
    EXPECT_TRUE(QRegularExpression("^[0-9]+\\.[0-9] ms$")
                    .match(window->wgtFit->labelTime->text())
                    .hasMatch())
        << window->wgtFit->labelTime->text().toStdString();
    EXPECT_TRUE(window->isEnabled());
}

std::vector<P> spherePoints(const P& c, double r)
{
    std::vector<P> pts;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 8; ++j) {
            const double th = 0.3 + i * 0.45;
            const double ph = j * pi / 4;
            pts.emplace_back(
                c + P(std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)) * r);
        }
    return pts;
}

// Six points are too few for cylinder, cone and circle, and one for the line.
TEST_F(FitCommand, tooFewPoints)
{
    const std::vector<P> six { P(0, 0, 0), P(1, 0, 0), P(0, 1, 0), P(1, 1, 0.1), P(2, 0, 0.3),
        P(0, 2, 0.2) };
    const struct
    {
        int type;
        std::vector<P> pts;
        const char* caption;
    } cases[] = { { 2, six, "fit cylinder" }, { 4, six, "fit cone" }, { 5, six, "fit circle" },
        { 6, { P(1, 2, 3) }, "fit line" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        addCloud(c.pts);
        const std::size_t before = window->glView->scene.objects.size();
        window->wgtFit->labelResult->setText("alt");
        const Tbox box = run(c.type);
        EXPECT_EQ(box.title, c.caption);
        EXPECT_EQ(box.text, "zu wenig Punkte ausgewählt");
        EXPECT_EQ(window->glView->scene.objects.size(), before);
        EXPECT_EQ(window->wgtFit->labelResult->text(), "");
        EXPECT_TRUE(window->isEnabled());
    }
}

// Each fit adds its shape named after its class, with the result text as its info, and clears
// the source's selection.
TEST_F(FitCommand, fitsAddShapes)
{
    std::vector<P> cylinderPts;
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 12; ++j)
            cylinderPts.emplace_back(
                1 + 0.5 * std::cos(j * pi / 6), 2 + 0.5 * std::sin(j * pi / 6), -1 + 0.75 * k);
    const std::vector<P> six { P(0, 0, 0), P(1, 0, 0), P(0, 1, 0), P(1, 1, 0), P(2, 0, 0),
        P(0, 2, 0) };
    const struct
    {
        int type;
        std::vector<P> pts;
        const char* name;
        std::function<void(CglObjectBase*)> check;
    } cases[] = {
        { 1, { P(0, 0, 1), P(1, 0, 2), P(0, 1, 3) }, "CglPlaneObject",
            [](CglObjectBase* o) {
                auto* p = dynamic_cast<CglObjPlane*>(o);
                ASSERT_NE(p, nullptr);
                for (const P& q : { P(0, 0, 1), P(1, 0, 2), P(0, 1, 3) })
                    EXPECT_NEAR(math::dot(q, p->plane.normal) + p->plane.d, 0.0, 1e-12);
                EXPECT_TRUE(p->info.find("stddev: 0.000000") != std::string::npos) << p->info;
                EXPECT_EQ(p->info.find("a: "), 0u);
                EXPECT_NE(p->info.find("\nb:"), std::string::npos);
            } },
        { 1, six, "CglPlaneObject", nullptr },
        { 3, six, "CglSphereObject", nullptr },
        { 3, spherePoints(P(1, -1, 2), 2.0), "CglSphereObject",
            [](CglObjectBase* o) {
                auto* s = dynamic_cast<CglObjSphere*>(o);
                ASSERT_NE(s, nullptr);
                EXPECT_NEAR(s->sphere.radius, 2.0, 1e-9);
                EXPECT_EQ(s->info.substr(0, 11), "r: 2.000000");
            } },
        { 6, { P(1, 1, 1), P(3, 1, 1) }, "CglLineObject",
            [](CglObjectBase* o) {
                auto* l = dynamic_cast<CglObjLine*>(o);
                ASSERT_NE(l, nullptr);
                EXPECT_NEAR(l->length, 2.0, 1e-12);
                EXPECT_NE(l->info.find("length: 2.000000\nstddev: 0.000000"), std::string::npos)
                    << l->info;
            } },
        { 2, cylinderPts, "CglCylinderObject",
            [](CglObjectBase* o) {
                auto* c = dynamic_cast<CglObjCylinder*>(o);
                ASSERT_NE(c, nullptr);
                EXPECT_NEAR(c->cylinder.radius, 0.5, 1e-6);
                EXPECT_NEAR(c->height, 3.0, 1e-6);
                EXPECT_NEAR(c->cylinder.axis.point.z, -1.0, 1e-6); // the lower end (axis z >= 0)
                EXPECT_NEAR(c->cylinder.axis.point.x, 1.0, 1e-6);
            } },
        { 5, std::vector<P>(cylinderPts.begin(), cylinderPts.begin() + 12), "CglCircleObject",
            [](CglObjectBase* o) {
                auto* c = dynamic_cast<CglObjCircle*>(o);
                ASSERT_NE(c, nullptr);
                EXPECT_NEAR(c->circle.radius(), 0.5, 1e-9);
                EXPECT_EQ(c->info.substr(0, 4), "pt: ");
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cloud* cloud = addCloud(c.pts);
        const Tbox box = run(c.type);
        EXPECT_FALSE(box.shown) << box.text.toStdString();
        CglObjectBase* obj = lastObject();
        EXPECT_EQ(obj->name.rfind(c.name, 0), 0u) << obj->name;
        EXPECT_EQ(window->wgtFit->labelResult->text().toStdString(), obj->info);
        std::vector<P> still;
        cloud->getSelectedPoints(still);
        EXPECT_TRUE(still.empty());
        EXPECT_TRUE(window->isEnabled());
        if (c.check)
            c.check(obj);
    }
}

// A fit that throws shows the error box and leaves the window enabled.
TEST_F(FitCommand, failedFitShowsBoxAndEnablesWindow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    addCloud({ P(nan, 0, 0), P(1, nan, 0), P(0, 1, nan), P(nan, nan, nan) });
    const Tbox box = run(1);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Geometrienapproximation");
    EXPECT_EQ(box.text, "Unbekannter Fehler!!");
    EXPECT_TRUE(window->isEnabled());
}

// Points of a short cone around the z axis, radius 2 - 0.5 z for z from 0 to 0.5, on an arc of
// `arc` radians from angle 0 (12 directions, the end included when the arc is not closed).
std::vector<P> conePoints(double arc)
{
    const bool closed = arc >= 2 * pi;
    std::vector<P> pts;
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 12; ++j) {
            const double z = 0.125 * k;
            const double t = arc * j / (closed ? 12 : 11);
            pts.emplace_back((2 - 0.5 * z) * std::cos(t), (2 - 0.5 * z) * std::sin(t), z);
        }
    return pts;
}

// Radius, axis point and axis direction of a cylinder printed as "r: ...\npoint: (x,y,z)\naxis:
// (x,y,z)"; false when `text` does not start so.
bool parseCylinder(const char* text, double values[7])
{
    return std::sscanf(text, "r: %lf\npoint: (%lf,%lf,%lf)\naxis: (%lf,%lf,%lf)", &values[0],
               &values[1], &values[2], &values[3], &values[4], &values[5], &values[6])
        == 7;
}

// Points on one side of the cone's axis move their centroid away from the fitted circle's
// centre: the start cylinder is then rebuilt from the principal axes and refined with 100
// iterations. Points all around the axis start from the circle.
TEST_F(FitCommand, coneOnOneSidedPointsStartsFromTheRebuiltCylinder)
{
    const struct
    {
        const char* what;
        double arc;
        bool rebuilt;
    } cases[] = { { "all around", 2 * pi, false }, { "one side", pi, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<P> pts = conePoints(c.arc);
        const bool weights = window->wgtFit->checkBoxWeighting->isChecked();
        math::Ccylinder3<double> expected;
        if (c.rebuilt) {
            testing::internal::CaptureStdout();
            kora3D::InitCyl(pts, expected);
            kora3D::fitCylinder2(pts, expected, 100u, weights);
            testing::internal::GetCapturedStdout();
        }
        addCloud(pts);
        testing::internal::CaptureStdout();
        const Tbox box = run(4);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(box.shown) << box.text.toStdString();
        EXPECT_EQ(out.find("InitCyl::") != std::string::npos, c.rebuilt) << out;
        const std::string header = "** initial cone cylinder **\n";
        const std::size_t start = out.find(header);
        ASSERT_NE(start, std::string::npos) << out;
        double printed[7];
        ASSERT_TRUE(parseCylinder(out.c_str() + start + header.size(), printed)) << out;
        if (c.rebuilt) {
            // The fit runs on a helper thread, where its parallel sums may add up in another
            // order than the reference's: the last bits (and the sign of a zero) may differ.
            const double reference[7] = { expected.radius, expected.axis.point.x,
                expected.axis.point.y, expected.axis.point.z, expected.axis.direction.x,
                expected.axis.direction.y, expected.axis.direction.z };
            for (int i = 0; i < 7; ++i)
                EXPECT_NEAR(printed[i], reference[i], 2e-6) << i << "\n" << out;
        } else {
            // The circle's axis: the cone's own, up or down.
            EXPECT_NEAR(std::fabs(printed[6]), 1.0, 1e-9);
            EXPECT_NEAR(printed[1], 0.0, 1e-9);
            EXPECT_NEAR(printed[2], 0.0, 1e-9);
        }
        auto* cone = dynamic_cast<CglObjCone*>(lastObject());
        ASSERT_NE(cone, nullptr);
        EXPECT_EQ(window->wgtFit->labelResult->text().toStdString(), cone->info);
    }
}

// An object whose point collection runs out of memory after `kept` points.
class CexhaustedCloud : public Cloud
{
public:
    explicit CexhaustedCloud(std::size_t kept)
        : m_kept(kept)
    {
    }
    void getSelectedPoints(std::vector<P>& out) override
    {
        out.clear();
        for (std::size_t i = 0; i < m_kept; ++i)
            out.emplace_back(P(double(i), 1, 1));
        throw std::bad_alloc();
    }

private:
    std::size_t m_kept;
};

// The line action reports running out of memory while it collects the points and goes on with
// the points collected so far.
TEST_F(FitCommand, lineGoesOnWithThePointsCollectedBeforeMemoryRanOut)
{
    const struct
    {
        std::size_t kept;
        bool fitted;
    } cases[] = { { 2, true }, { 1, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        auto* cloud = new CexhaustedCloud(c.kept);
        std::vector<P> pts { P(0, 0, 0), P(1, 0, 0) };
        cloud->setPoints(pts);
        window->objManager->addObject(cloud);
        auto* tree = window->wgtObjectTree->treeWidget;
        tree->clearSelection();
        tree->topLevelItem(tree->topLevelItemCount() - 1)->setSelected(true);
        const std::size_t before = window->glView->scene.objects.size();
        testModal::CboxAnswerer answerer;
        window->wgtFit->fitType = 6;
        window->wgtFit->btnOK->click();
        ASSERT_EQ(answerer.boxes.size(), c.fitted ? 1u : 2u);
        EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(answerer.boxes[0].title, "fit line");
        EXPECT_EQ(answerer.boxes[0].text, "zu viele Punkte ausgewählt");
        if (c.fitted) {
            auto* line = dynamic_cast<CglObjLine*>(lastObject());
            ASSERT_NE(line, nullptr);
            EXPECT_NEAR(line->length, 1.0, 1e-12);
        } else {
            EXPECT_EQ(answerer.boxes[1].icon, QMessageBox::Warning);
            EXPECT_EQ(answerer.boxes[1].text, "zu wenig Punkte ausgewählt");
            EXPECT_EQ(window->glView->scene.objects.size(), before);
        }
        EXPECT_TRUE(window->isEnabled());
    }
}

} // namespace
