/*
 * Drives the thinning dock of the test main window through its OK button, then checks the message
 * boxes, the point counts, the dock's labels and whether the window is enabled again. The Thinning
 * fixture takes the dock from the window that TwindowTest sets up. setParameters fills radius,
 * minimum neighbours and smoothing, and run clicks OK and returns the boxes that appeared. Each
 * test adds clouds or scan objects and selects them by their index in adding order before running.
 * Progress handlers such as TcancelAt and TthrowAt cancel or fail a run at a given step, and each
 * is removed again right after the run.
 */
#include "CglObjShapes.h"
#include "CglScnObject.h"
#include "CuiWgtThinning.h"
#include "testMainWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

using TpointF = math::Cpoint3<float>;
using TpointD = math::Cpoint3<double>;
using TpointCF = CglPointC<float, unsigned char>;
using testMainWindow::TcancelAt;
using testMainWindow::TthrowAt;

class Thinning : public testMainWindow::TwindowTest
{
protected:
    void SetUp() override
    {
        TwindowTest::SetUp();
        // Read only after the base SetUp, because window is used here and must already be set up.
        dock = window->wgtThinning;
    }
    // An empty vector means that no box was shown during the click.
    std::vector<testModal::Tbox> run() { return click(dock->btnOK); }
    void setParameters(const char* radius, int neighbours, bool smooth)
    {
        // The radius is passed as text, so a test can also try an empty field.
        dock->lineEditRadius->setText(radius);
        dock->spinBoxNeighbors->setValue(neighbours);
        dock->checkBoxSmooth->setChecked(smooth);
    }
    CuiWgtThinning* dock = nullptr;
};

// Two pairs within the radius 1 and a lone point, far apart: the visit order does not matter.
template <class P> std::vector<P> pairsAndLone()
{
    // Each pair is 0.5 apart, so its points are within radius 1 of each other; 20 is 9.5 from
    // 10.5, so it has no neighbour.
    return { P(0, 0, 0), P(0.5, 0, 0), P(10, 0, 0), P(10.5, 0, 0), P(20, 0, 0) };
}

TpointCF coloured(float x, unsigned char r)
{
    TpointCF p;
    p.x = x, p.y = 0, p.z = 0, p.r = r, p.g = 0, p.b = 0;
    return p;
}

TEST_F(Thinning, TheSelectionIsCheckedFirst)
{
    auto* cloud = addCloud(pairsAndLone<TpointF>());
    addCloud(pairsAndLone<TpointF>());
    add(new CglObjSphere(math::Csphere3<double>(TpointD(0, 0, 0), 1)));
    // The item indexes follow the adding order, so index 2 is the sphere; the last case hides
    // cloud 0 and then selects it.
    const struct
    {
        std::initializer_list<int> items;
        bool hideFirst;
        const char* title;
        const char* text;
    } cases[] = {
        { {}, false, "Ausdünnung", "keine Punktewolke ausgewählt!" },
        { { 0, 1 }, false, "Ausdünnung", "Mehr als eine Punktewolke ausgewählt!" },
        { { 2 }, false, "Ausdünnng", "Datentyp kann nicht ausgedünnt werden!" },
        { { 0 }, true, "Ausdünnung", "keine Punktewolke ausgewählt!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.hideFirst)
            hide(0);
        select(c.items);
        const auto boxes = run();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].text, c.text);
        // A rejected selection leaves the input label at "n.a." and the cloud untouched.
        EXPECT_EQ(dock->labelPtsIn->text(), "n.a.");
        EXPECT_EQ(cloud->points.size(), 5u);
    }
}

TEST_F(Thinning, MinimumNeighboursDropSparseNeighbourhoodsAndSmoothingTakesTheMeans)
{
    // With radius 1, neighbours 0 keeps one point per pair plus the lone point (3), 1 drops the
    // lone point (2), and 2 drops everything because each pair point has only one neighbour (0).
    const struct
    {
        int neighbours;
        bool smooth;
        std::vector<float> xs; // the surviving points' x, sorted; the others are 0
    } cases[] = {
        { 0, false, {} },
        { 1, false, {} },
        { 2, false, {} },
        { 1, true, { 0.25f, 10.25f } },
        { 0, true, { 0.25f, 10.25f, 20.f } },
    };
    // Indexed in step with cases through k.
    const std::size_t expectedCounts[] = { 3, 2, 0, 2, 3 };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.neighbours << (c.smooth ? " smooth" : ""));
        // A new cloud per case, so k is also this cloud's index, which select then uses.
        auto* cloud = addCloud(pairsAndLone<TpointF>());
        select({ k });
        setParameters("1", c.neighbours, c.smooth);
        const auto boxes = run();
        EXPECT_TRUE(boxes.empty());
        const std::size_t expected = expectedCounts[k++];
        ASSERT_EQ(cloud->points.size(), expected);
        EXPECT_EQ(dock->labelPtsIn->text(), "5");
        EXPECT_EQ(dock->labelPtsOut->text(), QString::number(expected));
        // Without smoothing, the surviving point of each pair depends on the visit order, so
        // positions are checked only for the smoothed cases.
        if (!c.xs.empty()) {
            std::vector<float> xs;
            for (const auto& p : cloud->points)
                xs.push_back(p.x);
            // Sorted because the order of the remaining points is not fixed.
            std::sort(xs.begin(), xs.end());
            EXPECT_EQ(xs, c.xs);
        }
        EXPECT_TRUE(window->isEnabled());
    }
}

// A coloured point that survives keeps the colour of the visited point of its pair.
TEST_F(Thinning, SmoothedColouredPointsKeepTheVisitedPointsColour)
{
    // Each point has its own red value, so a survivor's r shows which point of its pair it came
    // from.
    auto* cloud = addCloud(std::vector<TpointCF> {
        coloured(0, 10), coloured(0.5f, 20), coloured(10, 30), coloured(10.5f, 40) });
    select({ 0 });
    setParameters("1", 0, true);
    run();
    ASSERT_EQ(cloud->points.size(), 2u);
    for (const auto& p : cloud->points) {
        SCOPED_TRACE(p.x);
        if (p.x < 5) {
            EXPECT_FLOAT_EQ(p.x, 0.25f);
            // Either red is accepted because which point of the pair is visited first is not
            // fixed.
            EXPECT_TRUE(p.r == 10 || p.r == 20) << int(p.r);
        } else {
            EXPECT_FLOAT_EQ(p.x, 10.25f);
            EXPECT_TRUE(p.r == 30 || p.r == 40) << int(p.r);
        }
    }
}

TEST_F(Thinning, AnEmptyRadiusRunsWithZeroAndAnEmptyCloudGivesZero)
{
    auto* cloud = addCloud(pairsAndLone<TpointF>());
    select({ 0 });
    setParameters("", 0, false);
    run();
    // The empty field is written back as "0".
    EXPECT_EQ(dock->lineEditRadius->text(), "0");
    EXPECT_EQ(cloud->points.size(), 5u); // no two points coincide
    EXPECT_EQ(dock->labelPtsOut->text(), "5");

    auto* empty = addCloud(std::vector<TpointF>());
    // Index 1 because the first cloud is still object 0.
    select({ 1 });
    setParameters("1", 0, false);
    EXPECT_TRUE(run().empty());
    EXPECT_TRUE(empty->points.empty());
    EXPECT_EQ(dock->labelPtsIn->text(), "0");
    EXPECT_EQ(dock->labelPtsOut->text(), "0");
}

std::vector<TpointD> grid(int n)
{
    std::vector<TpointD> pts;
    for (int i = 0; i < n; ++i)
        pts.emplace_back(i % 10, (i / 10) % 10, i / 100);
    return pts;
}

// A cancelled run and a run whose worker failed both leave the cloud and the output count as
// they were; the failure is shown in the "Ausdünnung" box.
TEST_F(Thinning, ACancelOrAWorkerErrorLeavesTheCloud)
{
    const std::vector<TpointD> points = grid(1000);
    auto* cloud = addCloud(points);
    select({ 0 });
    setParameters("1.5", 0, false);
    // A marker that shows whether a cancelled or failed run writes the output label.
    dock->labelPtsOut->setText("before");
    {
        TcancelAt cancel(2);
        window->progress->setHandler(&cancel);
        EXPECT_TRUE(run().empty());
        // Reset before cancel leaves scope, because progress holds only its address.
        window->progress->setHandler(nullptr);
        EXPECT_TRUE(cancel.reached);
    }
    EXPECT_EQ(cloud->points, points);
    EXPECT_EQ(dock->labelPtsOut->text(), "before");
    // The time label is still written for a cancelled run.
    EXPECT_TRUE(dock->labelTime->text().endsWith(" ms")) << dock->labelTime->text().toStdString();
    EXPECT_TRUE(window->isEnabled());

    TthrowAt thrower(150); // in the thinning pass, after the tree's 100 steps
    window->progress->setHandler(&thrower);
    const auto boxes = run();
    window->progress->setHandler(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, "Ausdünnung");
    // The failure's message reaches the box text.
    EXPECT_TRUE(boxes[0].text.contains("injected")) << boxes[0].text.toStdString();
    EXPECT_EQ(cloud->points, points);
    EXPECT_EQ(dock->labelPtsOut->text(), "before");
    EXPECT_TRUE(window->isEnabled());
}

CglScnObject* scanObject(const scan::CscanData::Tlines& lines)
{
    auto* object = new CglScnObject;
    object->scanData.scnVecData() = lines;
    // Called after the lines are replaced so that the object's derived state, such as info,
    // matches them.
    object->updateScanData();
    return object;
}

// Scan lines are thinned in place without a dialog; minimum neighbours and smoothing do not
// apply, and the counts are totals over all lines.
TEST_F(Thinning, ScanLinesAreThinnedInPlaceWithoutADialog)
{
    // 0, 0.1 and 0.05 lie within 0.5 of each other across both lines and form one cluster, while 5
    // and 10 are lone. Five points in and three out means that the cluster became one point and
    // that the lone points survived despite 5 minimum neighbours.
    const scan::CscanData::Tlines lines { { TpointD(0, 0, 0), TpointD(0.1, 0, 0),
                                              TpointD(5, 0, 0) },
        { TpointD(0.05, 0, 0), TpointD(10, 0, 0) } };
    auto* scan = add(scanObject(lines));
    select({ 0 });
    setParameters("0.5", 5, true);
    bool dialogShown = false;
    // Records whether any run frame had a dialog; the hook is cleared after the run so that it
    // does not reach other tests.
    CalgRunFrame::testHook = [&](CalgRunFrame& frame) { dialogShown |= frame.dialog() != nullptr; };
    EXPECT_TRUE(run().empty());
    CalgRunFrame::testHook = nullptr;
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(dock->labelPtsIn->text(), "5");
    EXPECT_EQ(dock->labelPtsOut->text(), "3");
    EXPECT_EQ(scan->info, "points: 3");
    std::vector<TpointD> left;
    for (const auto& line : scan->scanData.scnVecData())
        left.insert(left.end(), line.begin(), line.end());
    ASSERT_EQ(left.size(), 3u);
    // Not smoothed: the cluster's survivor is one of its own points.
    std::size_t fromCluster = 0;
    for (const TpointD& p : left)
        fromCluster += p.x == 0 || p.x == 0.1 || p.x == 0.05;
    EXPECT_EQ(fromCluster, 1u);
    EXPECT_TRUE(window->isEnabled());
}

// A failed scan-data run still updates the object from its lines before the box shows.
TEST_F(Thinning, AFailedScanRunUpdatesTheObjectThenShowsTheBox)
{
    scan::CscanData::Tlines lines(3);
    // 600 points 0.01 apart, dealt round-robin over three lines, so that radius 0.05 merges points
    // both within and across lines.
    for (int i = 0; i < 600; ++i)
        lines[i % 3].push_back(TpointD(i * 0.01, 0, 0));
    auto* scan = add(scanObject(lines));
    scan->info = "stale";
    select({ 0 });
    setParameters("0.05", 0, false);
    TthrowAt thrower(50);
    window->progress->setHandler(&thrower);
    std::string infoAtBox;
    std::size_t totalAtBox = 0;
    testModal::CboxAnswerer answerer;
    // Captures the object's state at the moment the box appears, not after it closes.
    answerer.onBox = [&](const testModal::Tbox&) {
        infoAtBox = scan->info;
        for (const auto& line : scan->scanData.scnVecData())
            totalAtBox += line.size();
    };
    // Clicked directly instead of through run, so that this answerer with its onBox hook records
    // the box.
    dock->btnOK->click();
    QApplication::processEvents();
    window->progress->setHandler(nullptr);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, "Ausdünnung");
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
    // Whatever the failed run left behind, info already matches the lines' total when the box
    // shows.
    EXPECT_EQ(infoAtBox, "points: " + std::to_string(totalAtBox));
    EXPECT_EQ(dock->labelPtsOut->text(), QString::number(totalAtBox));
    EXPECT_TRUE(window->isEnabled());
}

} // namespace
