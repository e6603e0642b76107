#include "CallocLimit.h"
#include "CglObjShapes.h"
#include "CglScene.h"
#include "CglView.h"
#include "CuiWgtRegistration.h"
#include "icpTestClouds.h"
#include "testMainWindow.h"

#include <QProgressBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using TpointF = math::Cpoint3<float>;
using TpointD = math::Cpoint3<double>;
using TpointCF = CglPointC<float, unsigned char>;
using TpointCD = CglPointC<double, unsigned char>;
using icpTest::Tmotion;
using testMainWindow::TcancelAt;
using testMainWindow::TthrowAt;

// The transform box's figures: rotation rows, translation, scale.
struct Ttransform
{
    bool parsed = false;
    Tmotion motion;
};

// "** R **", three rows of three "%lf\t", "** T **", one row, "** S **", the scale.
Ttransform parseTransform(const QString& text)
{
    Ttransform out;
    const QStringList lines = text.split('\n');
    if (lines.size() != 9 || lines[0] != "** R **" || lines[4] != "** T **" || lines[6] != "** S **"
        || !lines[8].isEmpty())
        return out;
    const QRegularExpression row("^(-?\\d+\\.\\d{6}\\t){3}$");
    double* targets[4] = { out.motion.r, out.motion.r + 3, out.motion.r + 6, out.motion.t };
    const int rows[4] = { 1, 2, 3, 5 };
    for (int k = 0; k < 4; ++k) {
        if (!row.match(lines[rows[k]]).hasMatch())
            return out;
        const QStringList values = lines[rows[k]].split('\t', Qt::SkipEmptyParts);
        for (int j = 0; j < 3; ++j)
            targets[k][j] = values[j].toDouble();
    }
    if (!QRegularExpression("^-?\\d+\\.\\d{6}$").match(lines[7]).hasMatch())
        return out;
    out.motion.s = lines[7].toDouble();
    out.parsed = true;
    return out;
}

class Registration
    : public testMainWindow::TdockTest<CuiWgtRegistration, &CuiGLMainWindow::wgtRegistration>
{
};

std::vector<TpointF> shifted(const std::vector<TpointF>& points, double dx)
{
    std::vector<TpointF> out = points;
    for (auto& p : out)
        p.x = static_cast<float>(p.x + dx);
    return out;
}

TEST_F(Registration, TheSelectionIsCheckedFirst)
{
    const auto cloud = icpTest::boxCloud<TpointF>(20, 1);
    addCloud(cloud); // 0
    addCloud(cloud); // 1
    addCloud(cloud); // 2
    add(new CglObjSphere(math::Csphere3<double>(TpointD(0, 0, 0), 1))); // 3
    addCloud(icpTest::boxCloud<TpointCF>(20, 1)); // 4
    auto* hidden = addCloud(cloud); // 5
    hidden->state &= static_cast<unsigned char>(~CglObjectBase::STATE_VISIBLE);
    expectSelectionWarnings("Registrierung",
        {
            { "no object", {}, "Bitte 2 Punktewolken auswählen!" },
            { "one object", { 0 }, "Bitte 2 Punktewolken auswählen!" },
            { "three objects", { 0, 1, 2 }, "Bitte 2 Punktewolken auswählen!" },
            { "a cloud with a shape", { 0, 3 }, "Nicht genügend Punktewolken vorhanden!" },
            { "float and coloured", { 0, 4 }, "Objekt-Datentypen sind verschieden!" },
            { "hidden second cloud", { 0, 5 }, "Bitte 2 Punktewolken auswählen!" },
        });
    EXPECT_EQ(dock->labelIt->text(), "n.a.");
    EXPECT_EQ(dock->labelStatic->text(), "n.a.");
}

template <class P> struct Tpoint
{
    using type = P;
};

// The dynamic cloud is the static one shifted by (1, 0, 0): it ends on the static cloud, for
// each of the four cloud classes, and the box shows the translation back.
TEST_F(Registration, ShiftedCloudEndsOnTheStaticOne)
{
    const auto check = [this](auto tag) {
        using P = typename decltype(tag)::type;
        const auto fixed = icpTest::boxCloud<P>(300, 3);
        auto moved = fixed;
        for (auto& p : moved)
            p.x = static_cast<icpTest::Tcoord<P>>(p.x + 1.0);
        const std::size_t first = window->glView->scene.objects.size();
        auto* fixedCloud = addCloud(fixed);
        auto* movingCloud = addCloud(moved);
        fixedCloud->setName("fest");
        movingCloud->setName("los");
        select({ static_cast<int>(first), static_cast<int>(first) + 1 });
        dock->lineEditRadius->setText("0.0");
        dock->lineEditTolerance->setText("0.0");
        dock->spinBoxSamples->setValue(0);
        QString itAtStart;
        QString devAtStart;
        CalgRunFrame::testHook = [&](CalgRunFrame& frame) {
            if (frame.passes() == 0) {
                itAtStart = dock->labelIt->text();
                devAtStart = dock->labelMDev->text();
            }
        };
        const auto boxes = run();
        CalgRunFrame::testHook = nullptr;
        EXPECT_EQ(itAtStart, "-1");
        EXPECT_EQ(devAtStart, "-1");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Registrierung");
        EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
        const Ttransform t = parseTransform(boxes[0].text);
        ASSERT_TRUE(t.parsed) << boxes[0].text.toStdString();
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(t.motion.r[i], (i % 4 == 0) ? 1.0 : 0.0, 1e-5);
        EXPECT_NEAR(t.motion.t[0], -1.0, 1e-4);
        EXPECT_NEAR(t.motion.t[1], 0.0, 1e-4);
        EXPECT_NEAR(t.motion.t[2], 0.0, 1e-4);
        EXPECT_EQ(t.motion.s, 1.0);
        ASSERT_EQ(movingCloud->points.size(), fixed.size());
        double worst = 0;
        for (std::size_t i = 0; i < fixed.size(); ++i)
            worst = std::max(worst,
                std::fabs(double(movingCloud->points[i].x) - double(fixed[i].x))
                    + std::fabs(double(movingCloud->points[i].y) - double(fixed[i].y))
                    + std::fabs(double(movingCloud->points[i].z) - double(fixed[i].z)));
        EXPECT_LT(worst, 1e-3);
        EXPECT_NEAR(movingCloud->minPoint.x, fixedCloud->minPoint.x, 1e-3);
        EXPECT_GE(dock->labelIt->text().toInt(), 1);
        EXPECT_GT(dock->labelPairs->text().toInt(), 0);
        EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d ms$").match(dock->labelTime->text()).hasMatch())
            << dock->labelTime->text().toStdString();
        EXPECT_EQ(dock->lineEditRadius->text(), "0");
        EXPECT_EQ(dock->lineEditTolerance->text(), "0");
        EXPECT_EQ(
            dock->labelStatic->text(), "static:  " + QString::fromStdString(fixedCloud->name));
        EXPECT_EQ(
            dock->labelDynamic->text(), "dynamic: " + QString::fromStdString(movingCloud->name));
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->progressBar->value(), 0);
        EXPECT_FALSE(window->progressTimer->isActive());
    };
    {
        SCOPED_TRACE("float");
        check(Tpoint<TpointF>());
    }
    {
        SCOPED_TRACE("double");
        check(Tpoint<TpointD>());
    }
    {
        SCOPED_TRACE("coloured float");
        check(Tpoint<TpointCF>());
    }
    {
        SCOPED_TRACE("coloured double");
        check(Tpoint<TpointCD>());
    }
}

// An ICP that finds no pairs in its first iteration has not moved anything: a warning instead
// of an identity transform presented as a result.
TEST_F(Registration, NoPairsGivesTheWarningInsteadOfTheTransform)
{
    const auto fixed = icpTest::boxCloud<TpointF>(100, 4);
    auto* moving = addCloud(shifted(fixed, 1000.0));
    addCloud(fixed);
    const auto before = moving->points;
    select({ 1, 0 });
    dock->lineEditRadius->setText("1");
    const auto boxes = run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Registrierung");
    EXPECT_EQ(boxes[0].text, "ICP Fehler: keine Korrespondenzen!");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    ASSERT_EQ(moving->points.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(moving->points[i].x, before[i].x);
    EXPECT_TRUE(window->isEnabled());
}

// Cancelled at iteration 2 of a motion that takes more: the box shows the transform reached,
// which is the motion the dynamic cloud made.
TEST_F(Registration, ACancelShowsTheTransformReached)
{
    const auto fixed = icpTest::boxCloud<TpointD>(2000, 5);
    const auto start = icpTest::rotation(10, 1, 2, 3, 5, -3, 1.5).inverse().apply(fixed);
    auto* fixedCloud = addCloud(fixed);
    auto* moving = addCloud(start);
    select({ 0, 1 });
    dock->spinBoxIterations->setValue(100);
    TcancelAt cancel(2);
    window->progress->setHandler(&cancel);
    const auto boxes = run();
    window->progress->setHandler(nullptr);
    EXPECT_TRUE(cancel.reached);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    const Ttransform t = parseTransform(boxes[0].text);
    ASSERT_TRUE(t.parsed) << boxes[0].text.toStdString();
    EXPECT_EQ(dock->labelIt->text(), "2");
    double worst = 0;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const TpointD expected = t.motion.apply(start[i]);
        worst = std::max(worst, (expected - moving->points[i]).length());
    }
    EXPECT_LT(worst, 1e-3); // the box prints six decimals
    EXPECT_GT((fixed[0] - moving->points[0]).length(), 1e-3); // not yet on the static cloud
    ASSERT_EQ(fixedCloud->points.size(), fixed.size());
    for (std::size_t i = 0; i < fixed.size(); ++i)
        ASSERT_EQ(fixedCloud->points[i].x, fixed[i].x);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->progressBar->value(), 0);
}

// An error the worker stored shows the "ICP" box, then the transform reached; the moved cloud's
// extents and the scene's are recomputed.
TEST_F(Registration, AStoredWorkerErrorShowsTheIcpBoxAndTheTransformReached)
{
    const auto fixed = icpTest::boxCloud<TpointD>(2000, 6);
    const auto start = icpTest::rotation(10, 1, 2, 3, 5, -3, 1.5).inverse().apply(fixed);
    addCloud(fixed);
    auto* moving = addCloud(start);
    const double minXBefore = moving->minPoint.x;
    select({ 0, 1 });
    dock->spinBoxIterations->setValue(100);
    TthrowAt thrower(2);
    window->progress->setHandler(&thrower);
    double sceneMinAtBox = 0;
    testModal::CboxAnswerer answerer;
    answerer.onBox
        = [&](const testModal::Tbox&) { sceneMinAtBox = window->glView->scene.minPoint.x; };
    dock->btnOK->click();
    QApplication::processEvents();
    window->progress->setHandler(nullptr);
    ASSERT_EQ(answerer.boxes.size(), 2u);
    EXPECT_EQ(answerer.boxes[0].title, "ICP");
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(answerer.boxes[0].text.contains("injected"))
        << answerer.boxes[0].text.toStdString();
    EXPECT_EQ(answerer.boxes[1].title, "Registrierung");
    const Ttransform t = parseTransform(answerer.boxes[1].text);
    ASSERT_TRUE(t.parsed) << answerer.boxes[1].text.toStdString();
    double worst = 0;
    double minX = moving->points[0].x;
    for (std::size_t i = 0; i < start.size(); ++i) {
        worst = std::max(worst, (t.motion.apply(start[i]) - moving->points[i]).length());
        minX = std::min(minX, moving->points[i].x);
    }
    EXPECT_LT(worst, 1e-3);
    EXPECT_NE(moving->minPoint.x, minXBefore);
    EXPECT_EQ(moving->minPoint.x, minX);
    double fixedMinX = fixed[0].x;
    for (const auto& p : fixed)
        fixedMinX = std::min(fixedMinX, p.x);
    EXPECT_EQ(sceneMinAtBox, std::min(minX, fixedMinX));
    EXPECT_TRUE(window->isEnabled());
}

// A quick run's progress dialog, never shown during the run, showed itself at the end of its show
// delay while the run's box was open, over the box, modal at 100 %: nothing had stopped its show
// timer. The result box and the no-pairs warning of a run of a few dozen milliseconds each stay
// open 7 s, as a user reads them, while the test looks for a progress dialog shown with the box
// every 20 ms (one it finds is cancelled, as the user would, so the box can be answered).
TEST_F(Registration, NoProgressDialogComesOverTheBoxOfAQuickRun)
{
    const struct
    {
        const char* name;
        const char* radius;
        QMessageBox::Icon icon;
    } cases[] = { { "result", "0.0", QMessageBox::Information },
        { "no pairs", "0.000001", QMessageBox::Warning } };
    const auto fixed = icpTest::boxCloud<TpointF>(6000, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int first = static_cast<int>(window->glView->scene.objects.size());
        addCloud(fixed);
        addCloud(shifted(fixed, 1.0));
        select({ first, first + 1 });
        dock->lineEditRadius->setText(c.radius);
        dock->spinBoxIterations->setValue(5);
        int shownSamples = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&shownSamples] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            const auto boxOpen = std::any_of(windows.begin(), windows.end(),
                [](QWidget* w) { return qobject_cast<QMessageBox*>(w) && w->isVisible(); });
            if (!boxOpen)
                return; // a run slowed by a busy machine may show its dialog while it runs
            for (QWidget* widget : windows)
                if (auto* dialog = qobject_cast<QProgressDialog*>(widget))
                    if (dialog->isVisible()) {
                        ++shownSamples;
                        dialog->cancel();
                    }
        });
        look.start(20);
        testModal::CboxAnswerer answerer;
        answerer.keepOpenMs = 7000;
        dock->btnOK->click();
        QApplication::processEvents();
        ASSERT_EQ(answerer.boxes.size(), 1u);
        EXPECT_EQ(answerer.boxes[0].icon, c.icon);
        EXPECT_EQ(shownSamples, 0);
        EXPECT_TRUE(window->isEnabled());
    }
}

// A static cloud whose tree cannot be built: the "ICP" box with the error, the window usable.
TEST_F(Registration, AnErrorWhileTheWorkerIsBuiltShowsTheIcpBox)
{
    const auto fixed = icpTest::boxCloud<TpointF>(100, 7);
    addCloud(fixed);
    addCloud(shifted(fixed, 1.0));
    select({ 0, 1 });
    std::vector<testModal::Tbox> boxes;
    {
        const kora3D::CallocLimit::Cscope limit(0);
        boxes = run();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "ICP");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->progressTimer->isActive());
}

} // namespace
