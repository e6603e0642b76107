#include "CglObjPntsXYZ.h"
#include "CglObjShapes.h"
#include "CglScene.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtFit.h"
#include "CuiWgtObjectTree.h"
#include "testFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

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

} // namespace
