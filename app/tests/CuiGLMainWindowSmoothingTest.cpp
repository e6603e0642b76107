/*
 * Checks the smoothing dock, which replaces each point of the one selected visible cloud by the
 * mean of its neighbours within the radius typed into the dock. The fixture shows the dock; each
 * test fills the scene, selects by scene index, sets the radius field and calls `run()`, which
 * returns the message boxes raised. Results are compared with a brute-force mean computed here,
 * within a tolerance measured as the largest point-to-point distance. Cancelled and failed runs
 * are staged by installing a handler on the window's progress object and removing it again
 * afterwards.
 */
#include "CglObjShapes.h"
#include "CglScnObject.h"
#include "CuiWgtSmoothing.h"
#include "testClouds.h"
#include "testMainWindow.h"

#include <QRegularExpression>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using F = math::Cpoint3<float>;
using D = math::Cpoint3<double>;
using CF = CglPointC<float, unsigned char>;
using testMainWindow::TcancelAt;
using testMainWindow::TthrowAt;

class Smoothing : public testMainWindow::TdockTest<CuiWgtSmoothing, &CuiGLMainWindow::wgtSmoothing>
{
};

// The mean of the points within radius + 1e-6 of each point, by brute force.
std::vector<D> bruteForceMeans(const std::vector<D>& points, double radius)
{
    // The point itself is always within the radius (distance 0), so `n` is at least 1 and the
    // division below is defined. The 1e-6 slack keeps neighbours that lie exactly on the radius,
    // which rounding could otherwise drop.
    std::vector<D> out;
    for (const D& p : points) {
        D sum(0, 0, 0);
        int n = 0;
        for (const D& q : points)
            if ((p - q).length() <= radius + 1e-6) {
                sum = sum + q;
                ++n;
            }
        out.push_back(sum * (1.0 / n));
    }
    return out;
}

double worstDistance(const std::vector<D>& a, const std::vector<D>& b)
{
    double worst = 0;
    // Indexes `b` by the positions of `a`, so `b` must be at least as long as `a`; callers compare
    // clouds of equal length.
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, (a[i] - b[i]).length());
    return worst;
}

TEST_F(Smoothing, TheSelectionIsCheckedFirst)
{
    addCloud(std::vector<D> { D(0, 0, 0) }); // 0
    addCloud(std::vector<D> { D(0, 0, 0) }); // 1
    add(new CglObjSphere(math::Csphere3<double>(D(0, 0, 0), 1))); // 2
    add(new CglScnObject); // 3
    auto* hidden = addCloud(std::vector<D> { D(0, 0, 0) }); // 4
    // Clears only the visible bit, so the cloud stays in the scene but no longer counts as a
    // selectable cloud.
    hidden->state &= static_cast<unsigned char>(~CglObjectBase::STATE_VISIBLE);
    expectSelectionWarnings("Glättung",
        {
            { "nothing", {}, "keine Punktewolke ausgewählt!" },
            { "a hidden cloud", { 4 }, "keine Punktewolke ausgewählt!" },
            { "two clouds", { 0, 1 }, "mehr als eine Punktewolke ausgewählt!" },
            { "a shape", { 2 }, "Datensatz kann nicht geglättet werden!" },
            { "a scan object", { 3 }, "Datensatz kann nicht geglättet werden!" },
        });
    // Only warnings were raised and nothing ran, so the time label keeps its initial text.
    EXPECT_EQ(dock->labelTime->text(), "n.a.");
}

TEST_F(Smoothing, PointsBecomeTheirNeighbourhoodMeans)
{
    const auto random = testClouds::randomCloud<D>(150, 31);
    const struct
    {
        const char* name;
        std::vector<D> points;
        const char* field;
        const char* shownField;
        std::vector<D> expected;
    } cases[] = {
        { "radius 0", random, "0", "0", random },
        { "empty field", random, "", "0", random },
        { "three on a line", { D(0, 0, 0), D(1, 0, 0), D(2, 0, 0) }, "1", "1",
            { D(0.5, 0, 0), D(1, 0, 0), D(1.5, 0, 0) } },
        { "radius beyond the cloud", { D(0, 0, 0), D(4, 0, 0), D(0, 2, 0), D(1, 1, 3) }, "100",
            "100", std::vector<D>(4, D(1.25, 0.75, 0.75)) },
        { "random, radius 2.50", random, "2.50", "2.5", bruteForceMeans(random, 2.5) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds a new cloud while the earlier ones stay, so the new cloud is expected at
        // the index equal to the current object count.
        const int index = static_cast<int>(window->glView->scene.objects.size());
        auto* cloud = addCloud(c.points);
        select({ index });
        dock->lineEditRadius->setText(c.field);
        const auto boxes = run();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(dock->lineEditRadius->text(), c.shownField);
        ASSERT_EQ(cloud->points.size(), c.expected.size());
        EXPECT_LT(worstDistance(cloud->points, c.expected), 1e-9);
        EXPECT_TRUE(
            QRegularExpression("^\\d+\\.\\d ms$").match(dock->labelTime->text()).hasMatch());
        // The window must be enabled again once the run is over.
        EXPECT_TRUE(window->isEnabled());
    }
}

TEST_F(Smoothing, AColouredCloudKeepsItsColours)
{
    std::vector<CF> points(3);
    for (int i = 0; i < 3; ++i) {
        points[i].x = static_cast<float>(i);
        points[i].y = points[i].z = 0;
        // Colours 1/11/21, 2/22/42 and 3/33/63 differ from point to point, so any averaging of
        // colours would show.
        points[i].r = static_cast<unsigned char>(10 * i + 1);
        points[i].g = static_cast<unsigned char>(20 * i + 2);
        points[i].b = static_cast<unsigned char>(30 * i + 3);
    }
    auto* cloud = addCloud(points);
    select({ 0 });
    dock->lineEditRadius->setText("1");
    EXPECT_TRUE(run().empty());
    ASSERT_EQ(cloud->points.size(), 3u);
    // With radius 1 the first point averages x = 0 and x = 1 to 0.5, while its colour must stay
    // unchanged.
    EXPECT_FLOAT_EQ(cloud->points[0].x, 0.5f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cloud->points[i].r, 10 * i + 1);
        EXPECT_EQ(cloud->points[i].g, 20 * i + 2);
        EXPECT_EQ(cloud->points[i].b, 30 * i + 3);
    }
}

// A cancelled run and a failed run leave the cloud as it was; a later run starts from it.
TEST_F(Smoothing, ACancelledOrFailedRunLeavesTheCloud)
{
    const auto points = testClouds::randomCloud<D>(400, 32);
    auto* cloud = addCloud(points);
    select({ 0 });
    dock->lineEditRadius->setText("1.5");
    {
        SCOPED_TRACE("cancelled");
        TcancelAt cancel(2);
        // The handler stays installed only for this one run and is cleared right after, so later
        // runs go uninterrupted.
        window->progress->setHandler(&cancel);
        EXPECT_TRUE(run().empty());
        window->progress->setHandler(nullptr);
        EXPECT_TRUE(cancel.reached);
        // An exact 0.0 rather than a tolerance: not a single coordinate may have changed.
        EXPECT_EQ(worstDistance(cloud->points, points), 0.0);
        EXPECT_TRUE(
            QRegularExpression("^\\d+\\.\\d ms$").match(dock->labelTime->text()).hasMatch());
    }
    {
        SCOPED_TRACE("failed");
        TthrowAt thrower(2);
        window->progress->setHandler(&thrower);
        const auto boxes = run();
        window->progress->setHandler(nullptr);
        // A failure caught during the run surfaces as exactly one critical box, whose text carries
        // the thrown message.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Glättung");
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes[0].text.contains("injected")) << boxes[0].text.toStdString();
        EXPECT_EQ(worstDistance(cloud->points, points), 0.0);
    }
    {
        SCOPED_TRACE("then a whole run");
        EXPECT_TRUE(run().empty());
        // The expected means are computed from the original points, which proves that neither
        // interrupted run altered the cloud.
        EXPECT_LT(worstDistance(cloud->points, bruteForceMeans(points, 1.5)), 1e-9);
    }
    EXPECT_TRUE(window->isEnabled());
    // The progress bar is back at 0 after the final run.
    EXPECT_EQ(window->progressBar->value(), 0);
}

} // namespace
