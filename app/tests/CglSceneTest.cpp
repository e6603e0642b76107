#include "CglScene.h"

#include "CglObjPntsXYZ.h"
#include "CglObjectBase.h"
#include "glTestSupport.h"

#include <QSignalSpy>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using P3 = math::Cpoint3<double>;

// An object with a given box that draws the box's middle section (z half way between min and
// max) as a black quad, and counts the calls the scene makes.
class CspyObject : public CglObjectBase
{
public:
    CspyObject(const P3& min, const P3& max, bool* destroyed = nullptr)
        : m_destroyed(destroyed)
    {
        minPoint = min;
        maxPoint = max;
        setBoxCorners(boxCorners, min, max);
    }
    ~CspyObject() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    void draw() override
    {
        ++draws;
        const double z = (minPoint.z + maxPoint.z) / 2;
        glColor3ub(0, 0, 0);
        glBegin(GL_QUADS);
        glVertex3d(minPoint.x, minPoint.y, z);
        glVertex3d(maxPoint.x, minPoint.y, z);
        glVertex3d(maxPoint.x, maxPoint.y, z);
        glVertex3d(minPoint.x, maxPoint.y, z);
        glEnd();
    }
    void clearSelection() override { ++clears; }
    void deleteSelection() override { ++deletes; }
    void reverseSelection() override { ++reverses; }
    void setSelection(const math::Cpolygon2<float>&, const double (&)[4][4], const double (&)[4][4],
        const core::Carray<double>&, bool value) override
    {
        ++selections;
        lastValue = value;
    }
    int draws = 0, clears = 0, deletes = 0, reverses = 0, selections = 0;
    bool lastValue = false;

private:
    bool* m_destroyed;
};

// A scene whose objects the test owns (the scene's destructor leaves them alone).
struct Tscene
{
    CglScene scene;
    std::vector<std::unique_ptr<CspyObject>> owned;
    CspyObject& add(const P3& min, const P3& max)
    {
        owned.push_back(std::make_unique<CspyObject>(min, max));
        scene.objects.push_back(owned.back().get());
        return *owned.back();
    }
};

bool selected(const CglObjectBase& o)
{
    return o.state & CglObjectBase::STATE_SELECTED;
}

// Draws the scene unscaled into the window (depth test on) and picks at pos; returns what the
// pick printed.
std::string drawAndPick(TglWindow& w, CglScene& scene, math::Cpoint2<float> pos)
{
    w.resetView();
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    scene.draw();
    testing::internal::CaptureStdout();
    scene.setPickPos(pos);
    const std::string out = testing::internal::GetCapturedStdout();
    glPopMatrix();
    return out;
}

} // namespace

TEST(CglScene, ExtentsCoverTheVisibleObjects)
{
    Tscene s;
    EXPECT_EQ(s.scene.scale, 1.0);
    EXPECT_EQ(s.scene.maxPoint.x, 0.0);
    s.scene.updateBoundingBox(); // empty: the zero box
    EXPECT_EQ(s.scene.center.x, 0.0);
    CspyObject& a = s.add(P3(0, 0, 0), P3(1, 1, 1));
    CspyObject& b = s.add(P3(2, 0, 0), P3(4, 1, 1));
    s.scene.updateBoundingBox();
    EXPECT_EQ(s.scene.minPoint.x, 0.0);
    EXPECT_EQ(s.scene.maxPoint.x, 4.0);
    EXPECT_EQ(s.scene.maxPoint.y, 1.0);
    EXPECT_EQ(s.scene.maxPoint.z, 1.0);
    EXPECT_EQ(s.scene.center.x, 2.0);
    EXPECT_EQ(s.scene.center.y, 0.5);
    EXPECT_EQ(s.scene.center.z, 0.5);
    EXPECT_EQ(s.scene.scale, 0.25);

    // Hidden objects do not count; with none visible the previous extents stay.
    b.state = 0;
    s.scene.updateBoundingBox();
    EXPECT_EQ(s.scene.maxPoint.x, 1.0);
    EXPECT_EQ(s.scene.scale, 1.0);
    a.state = 0;
    s.scene.scale = 0.5;
    s.scene.updateBoundingBox();
    EXPECT_EQ(s.scene.maxPoint.x, 1.0);
    EXPECT_EQ(s.scene.scale, 0.5);

    // Zero extents keep the scale.
    a.state = CglObjectBase::STATE_VISIBLE;
    a.maxPoint = a.minPoint;
    s.scene.updateBoundingBox();
    EXPECT_EQ(s.scene.maxPoint.x, 0.0);
    EXPECT_EQ(s.scene.scale, 0.5);
}

TEST(CglScene, ClearDestroysTheObjectsAndTheDestructorDoesNot)
{
    bool destroyed[2] = { false, false };
    {
        CglScene scene;
        scene.objects.push_back(new CspyObject(P3(0, 0, 0), P3(1, 1, 1), &destroyed[0]));
        scene.objects.push_back(nullptr);
        scene.updateBoundingBox();
        scene.clear();
        EXPECT_TRUE(destroyed[0]);
        EXPECT_TRUE(scene.objects.empty());
        EXPECT_EQ(scene.scale, 1.0);
        EXPECT_EQ(scene.maxPoint.x, 0.0);
    }
    CspyObject survivor(P3(0, 0, 0), P3(1, 1, 1), &destroyed[1]);
    {
        CglScene scene;
        scene.objects.push_back(&survivor);
    }
    EXPECT_FALSE(destroyed[1]);
}

TEST(CglScene, RemoveObjectRemovesDuplicatesAndDestroysNothing)
{
    bool destroyed = false;
    CspyObject a(P3(0, 0, 0), P3(1, 1, 1), &destroyed);
    CspyObject b(P3(0, 0, 0), P3(1, 1, 1));
    CglScene scene;
    scene.objects = { &a, &b, &a };
    scene.removeObject(&a);
    EXPECT_EQ(scene.objects, (std::list<CglObjectBase*> { &b }));
    EXPECT_FALSE(destroyed);
}

TEST(CglScene, SelectionOperationsReachOnlySelectedObjects)
{
    TglWindow w;
    Tscene s;
    CspyObject& a = s.add(P3(0, 0, 0), P3(1, 1, 1));
    CspyObject& b = s.add(P3(0, 0, 0), P3(1, 1, 1));
    CspyObject& hiddenSelected = s.add(P3(0, 0, 0), P3(1, 1, 1));
    b.state |= CglObjectBase::STATE_SELECTED;
    hiddenSelected.state = CglObjectBase::STATE_SELECTED;
    QSignalSpy changed(&s.scene, &CglScene::objectChanged);
    QSignalSpy selection(&s.scene, &CglScene::selectionChanged);

    const math::Cpolygon2<float> triangle(
        std::vector<math::Cpoint2<float>> { { 0, 0 }, { 10, 0 }, { 0, 10 } });
    const math::Cpolygon2<float> line(std::vector<math::Cpoint2<float>> { { 0, 0 }, { 10, 0 } });
    s.scene.applySelection(line, true);
    EXPECT_EQ(b.selections, 0);
    s.scene.applySelection(triangle, false);
    s.scene.clearSelection();
    s.scene.reverseSelection();
    EXPECT_EQ(changed.count(), 0);
    s.scene.deleteSelection();
    EXPECT_EQ(changed.count(), 1);
    for (CspyObject* o : { &b, &hiddenSelected }) {
        EXPECT_EQ(o->selections, 1);
        EXPECT_FALSE(o->lastValue);
        EXPECT_EQ(o->clears, 1);
        EXPECT_EQ(o->reverses, 1);
        EXPECT_EQ(o->deletes, 1);
    }
    EXPECT_EQ(a.selections + a.clears + a.reverses + a.deletes, 0);

    // Nothing selected: deleteSelection still announces one change.
    b.state = hiddenSelected.state = CglObjectBase::STATE_VISIBLE;
    s.scene.deleteSelection();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(CglScene, ApplySelectionHandsTheDrawnViewToTheObjects)
{
    // A real cloud under a scaled, centred scene: the rectangle around the middle selects exactly
    // the points drawn inside it.
    TglWindow w;
    CglScene scene;
    CglObjPntsXYZ<math::Cpoint3<float>> cloud;
    std::vector<math::Cpoint3<float>> pts;
    for (int i = 0; i <= 10; ++i)
        pts.emplace_back(10.f + i, 20.f, 5.f);
    cloud.setPoints(pts);
    cloud.state |= CglObjectBase::STATE_SELECTED;
    scene.objects.push_back(&cloud);
    scene.updateBoundingBox(); // centre (15, 20, 5), scale 0.1: x 10..20 → window 25..75
    w.resetView();
    glPushMatrix();
    glTranslated(0, 0, -1); // in front of the eye, as the view places the scene
    scene.draw();
    scene.applySelection(math::Cpolygon2<float>(std::vector<math::Cpoint2<float>> {
                             { 44, 40 }, { 56, 40 }, { 56, 60 }, { 44, 60 } }),
        true);
    glPopMatrix();
    // Points 14, 15, 16 lie at window x 45, 50, 55.
    std::vector<bool> expected(11, false);
    expected[4] = expected[5] = expected[6] = true;
    EXPECT_EQ(cloud.selectionMask, expected);
    EXPECT_EQ(cloud.selectedCount, 3u);
    scene.objects.clear();
}

// Extents up to the largest doubles overflowed: the centre or the largest extent became
// infinite, the scale 0, and every object vanished. They stay finite now, and objects whose
// boxes are not finite are left out.
TEST(CglScene, ExtentsStayFiniteForAnyFiniteCoordinates)
{
    const double big = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        P3 min, max; // of the scene
        double centreX;
        double scale;
    } cases[] = {
        { "symmetric", P3(-big, -1, 0), P3(big, 1, 1), 0.0, 0.5 / big },
        { "both far out", P3(1e308, 0, 0), P3(big, 1, 1), 0.5 * 1e308 + 0.5 * big,
            1 / (big - 1e308) },
        { "normal", P3(0, 0, 0), P3(4, 1, 1), 2.0, 0.25 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tscene s;
        s.add(c.min, P3(c.min.x, c.max.y, c.max.z));
        s.add(P3(c.max.x, c.min.y, c.min.z), c.max);
        s.add(P3(nan, nan, nan), P3(nan, nan, nan)); // a cloud without a finite point
        s.add(P3(-inf, 0, 0), P3(inf, 1, 1));
        s.scene.updateBoundingBox();
        EXPECT_EQ(c.min, s.scene.minPoint);
        EXPECT_EQ(c.max, s.scene.maxPoint);
        EXPECT_EQ(c.centreX, s.scene.center.x);
        EXPECT_DOUBLE_EQ(c.scale, s.scene.scale);
        EXPECT_GT(s.scene.scale, 0.0);
        EXPECT_NEAR(1.0, s.scene.normalisedExtents().x, 1e-12);
    }
}

TEST(CglScene, DrawScalesCentresAndDrawsOnlyVisibleObjects)
{
    TglWindow w;
    Tscene s;
    CspyObject& shown = s.add(P3(8, 8, 0), P3(12, 12, 1));
    CspyObject& hidden = s.add(P3(0, 0, 0), P3(20, 20, 1));
    hidden.state = 0;
    s.scene.updateBoundingBox(); // centre (10, 10, 0.5), scale 0.25
    s.scene.showAxes = true;
    w.resetView();
    glPushMatrix();
    s.scene.draw();
    glPopMatrix();
    EXPECT_EQ(shown.draws, 1);
    EXPECT_EQ(hidden.draws, 0);
    // The shown quad spans 8..12 → −0.5..0.5 → window pixels 25..74.
    EXPECT_EQ(w.pixel(30, 30), (TglWindow::Tpixel { 0, 0, 0 }));
    EXPECT_EQ(w.pixel(20, 80), (TglWindow::Tpixel { 255, 255, 255 }));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(CglScene, PickChoosesTheBoxWithTheSmallerFaceDistance)
{
    TglWindow w;
    Tscene s;
    // Both boxes hold the picked point (≈ 0.01, 0.01, 0): 0.39 from the tight box's faces, 0.89
    // from the wide one's.
    CspyObject& wide = s.add(P3(-0.9, -0.9, -1), P3(0.9, 0.9, 1));
    CspyObject& tight = s.add(P3(-0.4, -0.4, -0.5), P3(0.4, 0.4, 0.5));
    wide.state |= CglObjectBase::STATE_SELECTED;
    drawAndPick(w, s.scene, { 50.5f, 50.5f });
    EXPECT_FALSE(selected(wide));
    EXPECT_TRUE(selected(tight));

    // Equal boxes: the earlier object wins.
    Tscene twins;
    CspyObject& first = twins.add(P3(-0.5, -0.5, -0.5), P3(0.5, 0.5, 0.5));
    CspyObject& second = twins.add(P3(-0.5, -0.5, -0.5), P3(0.5, 0.5, 0.5));
    second.state |= CglObjectBase::STATE_SELECTED;
    drawAndPick(w, twins.scene, { 50.5f, 50.5f });
    EXPECT_TRUE(selected(first));
    EXPECT_FALSE(selected(second));

    // A hidden object is never picked, even with the point in its box.
    first.state = 0;
    drawAndPick(w, twins.scene, { 50.5f, 50.5f });
    EXPECT_FALSE(selected(first));
    EXPECT_TRUE(selected(second));
}

TEST(CglScene, BackgroundClickClearsEverySelection)
{
    TglWindow w;
    Tscene s;
    CspyObject& a = s.add(P3(-0.2, -0.2, 0), P3(0.2, 0.2, 0.1));
    CspyObject& b = s.add(P3(-1, -1, -1), P3(1, 1, 1));
    b.state = 0; // hidden: draws nothing, but its box covers everything
    a.state |= CglObjectBase::STATE_SELECTED;
    const std::string out = drawAndPick(w, s.scene, { 5.5f, 5.5f });
    EXPECT_FALSE(selected(a));
    EXPECT_FALSE(selected(b));
    EXPECT_EQ(out,
        "-->sZ: 1.000000\np3d: 0.000000\t0.000000\t0.000000\nobject[0] picked: 0\n"
        "object[1] picked: 0\n");
}

TEST(CglScene, PickPrintsItsTrace)
{
    TglWindow w;
    Tscene s;
    s.add(P3(-0.9, -0.9, -1), P3(0.9, 0.9, 1));
    s.add(P3(-0.4, -0.4, -0.5), P3(0.4, 0.4, 0.5));
    s.add(P3(-0.95, -0.95, -1), P3(0.95, 0.95, 1)); // inside, but farther than the best
    const std::string out = drawAndPick(w, s.scene, { 50.5f, 50.5f });
    const std::regex pattern("-->sZ: 0\\.[0-9]{6}\n"
                             "p3d: -?[0-9]+\\.[0-9]{6}\t-?[0-9]+\\.[0-9]{6}\t-?[0-9]+\\.[0-9]{6}\n"
                             "inside \\(0\\.[0-9]{6}\\)!\nhit\n"
                             "inside \\(0\\.[0-9]{6}\\)!\nhit\n"
                             "inside \\(0\\.[0-9]{6}\\)!\nno hit!\n"
                             "object\\[0\\] picked: 0\nobject\\[1\\] picked: 1\n"
                             "object\\[2\\] picked: 0\n");
    EXPECT_TRUE(std::regex_match(out, pattern)) << out;
}

// Depth samples are read only inside the viewport: geometry beside it picks nothing.
TEST(CglScene, PickNearTheViewportEdgeReadsOnlyInsideIt)
{
    TglWindow w;
    Tscene s;
    CspyObject& big = s.add(P3(-50, -50, -50), P3(50, 50, 50));
    w.resetView();
    glEnable(GL_DEPTH_TEST);
    // Depth only right of and above a 60 × 60 viewport, then the viewport.
    glBegin(GL_QUADS);
    glVertex3d(0.2, -1, 0);
    glVertex3d(1, -1, 0);
    glVertex3d(1, 1, 0);
    glVertex3d(0.2, 1, 0);
    glVertex3d(-1, 0.2, 0);
    glVertex3d(1, 0.2, 0);
    glVertex3d(1, 1, 0);
    glVertex3d(-1, 1, 0);
    glEnd();
    glViewport(0, 0, 60, 60);
    for (const math::Cpoint2<float> pos : { math::Cpoint2<float>(55.5f, 20.5f),
             math::Cpoint2<float>(20.5f, 55.5f), math::Cpoint2<float>(58.5f, 58.5f) }) {
        SCOPED_TRACE(pos.x);
        big.state |= CglObjectBase::STATE_SELECTED;
        testing::internal::CaptureStdout();
        s.scene.setPickPos(pos);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(selected(big)) << out;
    }
    // Inside the viewport the same geometry is found.
    glViewport(0, 0, 100, 100);
    testing::internal::CaptureStdout();
    s.scene.setPickPos({ 75.5f, 20.5f });
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(selected(big));
}
