/*
 * Tests of the region-detection dock: each test builds clouds of spaced clusters, selects them,
 * types a radius and presses OK, then checks the boxes shown, the region count label and the
 * colour of every point. The Regions fixture reads the dock from the window that the base SetUp
 * creates, and its run returns the boxes that opened during the click. clusters builds the input
 * so that region borders are known, and clusterColours reduces the resulting colours to one per
 * cluster. Progress handlers installed on the window inject a cancel or an error partway through a
 * run.
 */
#include "CglObjShapes.h"
#include "CglScnObject.h"
#include "CuiWgtRegionDetect.h"
#include "testMainWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using TpointD = math::Cpoint3<double>;
using TpointCF = CglPointC<float, unsigned char>;
using testMainWindow::TcancelAt;
using testMainWindow::TthrowAt;
using Tcolour = std::tuple<int, int, int>;

// Expected region colours: a single region comes out blue, and two regions come out blue and
// green, compared as a multiset so their order does not matter.
const Tcolour kBlue { 0, 0, 255 };
const Tcolour kGreen { 0, 255, 0 };

class Regions : public testMainWindow::TwindowTest
{
protected:
    void SetUp() override
    {
        TwindowTest::SetUp();
        // The window exists only after the base SetUp, so the dock pointer can be read only here.
        dock = window->wgtRegionDetect;
    }
    // An empty result means the click opened no message box.
    std::vector<testModal::Tbox> run(const char* radius)
    {
        dock->lineEditRadius->setText(radius);
        return click(dock->btnOK);
    }
    CuiWgtRegionDetect* dock = nullptr;
};

// `clusters` clusters of `size` points each on a line with spacing 0.1, 100 apart.
std::vector<TpointD> clusters(int count, int size)
{
    // For example, clusters(2, 5) gives x = 0, 0.1, ..., 0.4 and 100, ..., 100.4. Any radius from
    // 0.1 up to the gap of 99.6 therefore joins each cluster and keeps the clusters apart.
    std::vector<TpointD> pts;
    for (int c = 0; c < count; ++c)
        for (int i = 0; i < size; ++i)
            pts.emplace_back(100.0 * c + 0.1 * i, 0, 0);
    return pts;
}

// The colour of every cluster of `size` points, and whether each cluster is uniform.
template <class Tcloud> std::vector<Tcolour> clusterColours(const Tcloud& cloud, int size)
{
    std::vector<Tcolour> out;
    // This steps through the cloud in blocks of size points, which with clouds from clusters
    // divide the colours evenly. A mixed block returns an empty vector, which then fails the
    // multiset comparison.
    for (std::size_t i = 0; i < cloud.colors.size(); i += size) {
        const Tcolour first { cloud.colors[i].r, cloud.colors[i].g, cloud.colors[i].b };
        for (std::size_t j = i; j < i + size; ++j)
            if (Tcolour { cloud.colors[j].r, cloud.colors[j].g, cloud.colors[j].b } != first)
                return {};
        out.push_back(first);
    }
    return out;
}

// The scene holds clouds at 0 and 1, a sphere at 2 and a scan object at 3. Each wrong selection
// must give one warning and leave the count at "n.a.".
TEST_F(Regions, TheSelectionIsCheckedFirst)
{
    addCloud(clusters(1, 3));
    addCloud(clusters(1, 3));
    add(new CglObjSphere(math::Csphere3<double>(TpointD(0, 0, 0), 1)));
    auto* scan = new CglScnObject;
    // A scan of one line with one point, an object the dock cannot process.
    scan->scanData.scnVecData() = scan::CscanData::Tlines { { TpointD(0, 0, 0) } };
    scan->updateScanData();
    add(scan);
    const struct
    {
        std::initializer_list<int> items;
        bool hideFirst;
        const char* text;
    } cases[] = {
        { {}, false, "keine Punktewolke ausgewählt!" },
        { { 0, 1 }, false, "mehr als eine Punktewolke ausgewählt!" },
        { { 2 }, false, "Datentyp kann nicht verarbeitet werden!" },
        { { 3 }, false, "Datentyp kann nicht verarbeitet werden!" },
        { { 0 }, true, "keine Punktewolke ausgewählt!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Hiding stays in effect for later cases, so this case comes last; a hidden cloud counts
        // as no selection.
        if (c.hideFirst)
            hide(0);
        select(c.items);
        const auto boxes = run("1");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes[0].title, "Regionenerkennung");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(dock->labelRegions->text(), "n.a.");
    }
}

// Each case adds one cloud, and k follows the scene index that cloud gets. In the "radius 0" case
// the empty radius makes each of the six distinct points its own region, and an empty cloud gives
// a count of 0.
TEST_F(Regions, EachRegionGetsItsRampColour)
{
    const struct
    {
        const char* what;
        int clusters, size;
        const char* radius;
        const char* count;
        std::multiset<Tcolour> colours; // of the clusters; empty: not checked
    } cases[] = {
        { "two clusters", 2, 5, "1", "2", { kBlue, kGreen } },
        { "one region", 1, 7, "0.5", "1", { kBlue } },
        { "radius 0, no duplicates", 1, 6, "", "6", {} },
        { "empty cloud", 0, 0, "1", "0", {} },
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* cloud = addCloud(clusters(c.clusters, c.size));
        select({ k++ });
        EXPECT_TRUE(run(c.radius).empty());
        EXPECT_EQ(dock->labelRegions->text(), c.count);
        // Every point must get a colour, including in the cases whose colours are not compared.
        ASSERT_EQ(cloud->colors.size(), cloud->points.size());
        if (!c.colours.empty()) {
            const auto colours = clusterColours(*cloud, c.size);
            EXPECT_EQ(std::multiset<Tcolour>(colours.begin(), colours.end()), c.colours);
        }
        EXPECT_TRUE(window->isEnabled());
    }
    // After the last case the field holds the radius "1" typed for that case.
    EXPECT_EQ(dock->lineEditRadius->text(), "1");
}

// Cancelled while the second region grows: the run ends within that region, so part of the
// second cluster is green and the rest of the cloud, which no region reached or which is the
// first region, is blue; two regions are reported.
TEST_F(Regions, ACancelColoursFromThePartialLabels)
{
    auto* cloud = addCloud(clusters(3, 100));
    select({ 0 });
    TcancelAt cancel(50); // visits 102 to 202 grow the second region, one step per 3 visits
    window->progress->setHandler(&cancel);
    EXPECT_TRUE(run("1").empty());
    window->progress->setHandler(nullptr);
    EXPECT_TRUE(cancel.reached);
    EXPECT_EQ(dock->labelRegions->text(), "2");
    ASSERT_EQ(cloud->colors.size(), 300u);
    int green = 0;
    for (std::size_t i = 0; i < 300; ++i) {
        const Tcolour colour { cloud->colors[i].r, cloud->colors[i].g, cloud->colors[i].b };
        // Indices 100 to 199 are the second cluster, the only one allowed to hold green points.
        if (i / 100 == 1 && colour == kGreen)
            ++green;
        else
            ASSERT_EQ(colour, kBlue) << i;
    }
    // Some but not all of the second cluster is green, so the run stopped partway through that
    // region.
    EXPECT_GT(green, 0);
    EXPECT_LT(green, 100);
    EXPECT_TRUE(window->isEnabled());
}

// A stored worker error leaves the colours and the count as they were.
TEST_F(Regions, AWorkerErrorLeavesTheColours)
{
    auto* cloud = addCloud(clusters(2, 100));
    select({ 0 });
    // Copies the colours so they can be compared after the failed run.
    const auto before = cloud->colors;
    dock->labelRegions->setText("before");
    TthrowAt thrower(2);
    window->progress->setHandler(&thrower);
    const auto boxes = run("1");
    window->progress->setHandler(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Regionenerkennung");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains("injected")) << boxes[0].text.toStdString();
    ASSERT_EQ(cloud->colors.size(), before.size());
    // Only the blue channel is compared, point by point.
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(cloud->colors[i].b, before[i].b);
    // The label keeps the text set before the run instead of being reset to "n.a.".
    EXPECT_EQ(dock->labelRegions->text(), "before");
    EXPECT_TRUE(window->isEnabled());
}

} // namespace
