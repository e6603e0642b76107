#include "CglView.h"

#include "CglObjPntsXYZ.h"
#include "glTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Cloud = CglObjPntsXYZ<math::Cpoint3<float>>;

// The view with its buffer-swap switch reachable.
class CtestView : public CglView
{
public:
    using QGLWidget::autoBufferSwap;
    using QGLWidget::setAutoBufferSwap;
};

// A shown view of w × h pixels; its context has been initialised and sized.
struct Tview
{
    CtestView view;
    std::vector<std::unique_ptr<CglObjectBase>> owned;

    explicit Tview(int w = 200, int h = 200)
    {
        view.resize(w, h);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.makeCurrent();
    }
    ~Tview() { view.scene.objects.clear(); }

    // A cloud of the given points, visible and selected when asked, added to the scene.
    Cloud& add(std::vector<math::Cpoint3<float>> pts, bool selected)
    {
        auto cloud = std::make_unique<Cloud>();
        cloud->setPoints(pts);
        if (selected)
            cloud->state |= CglObjectBase::STATE_SELECTED;
        view.scene.objects.push_back(cloud.get());
        owned.push_back(std::move(cloud));
        view.scene.updateBoundingBox();
        return static_cast<Cloud&>(*owned.back());
    }

    void matrix(GLenum which, double (&m)[16])
    {
        view.makeCurrent();
        glGetDoublev(which, m);
    }

    // Sends a mouse event at widget position p (y down) with the given buttons held.
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
        Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(p), QPointF(view.mapToGlobal(p)), button, held, mods);
        QApplication::sendEvent(&view, &e);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier,
        Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, from, button, button, mods);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button, mods);
        mouse(QEvent::MouseMove, to, Qt::NoButton, button, mods);
        mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, mods);
    }
    void wheel(int delta, bool vertical = true)
    {
        const QPoint angle = vertical ? QPoint(0, delta) : QPoint(delta, 0);
        QWheelEvent e(QPointF(50, 50), QPointF(view.mapToGlobal(QPoint(50, 50))), QPoint(), angle,
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
    }

    // The picture as paintGL draws it, read from the back buffer before any swap.
    std::vector<std::uint8_t> picture()
    {
        view.setAutoBufferSwap(false);
        view.updateGL();
        view.setAutoBufferSwap(true);
        view.makeCurrent();
        std::vector<std::uint8_t> data(static_cast<std::size_t>(view.width()) * view.height() * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, view.width(), view.height(), GL_RGB, GL_UNSIGNED_BYTE, data.data());
        return data;
    }

    // The front buffer as it is now (where the selection tools draw their band).
    std::vector<std::uint8_t> front()
    {
        view.makeCurrent();
        glFinish();
        std::vector<std::uint8_t> data(static_cast<std::size_t>(view.width()) * view.height() * 3);
        glReadBuffer(GL_FRONT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, view.width(), view.height(), GL_RGB, GL_UNSIGNED_BYTE, data.data());
        glReadBuffer(GL_BACK);
        return data;
    }
};

// Mesa keeps its matrices in single precision, so read-backs agree to float accuracy only.
constexpr double kGlTol = 1e-6;

bool sameMatrix(const double (&a)[16], const double (&b)[16], double tol = kGlTol)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > tol)
            return false;
    return true;
}

// glOrtho(l, r, b, t, n, f) in OpenGL's column order.
void orthoMatrix(double (&m)[16], double l, double r, double b, double t, double n, double f)
{
    for (double& v : m)
        v = 0;
    m[0] = 2 / (r - l);
    m[5] = 2 / (t - b);
    m[10] = -2 / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
    m[15] = 1;
}

std::vector<math::Cpoint3<float>> grid(float x0, float x1, int n)
{
    std::vector<math::Cpoint3<float>> v;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            v.emplace_back(x0 + (x1 - x0) * i / (n - 1), x0 + (x1 - x0) * j / (n - 1), 0.f);
    return v;
}

} // namespace

TEST(CglView, StartsNavigatingOrthographicWithTheRectangleTool)
{
    Tview t;
    EXPECT_TRUE(t.view.orthographic);
    EXPECT_EQ(t.view.zoom, 1.0);
    EXPECT_EQ(t.view.fovy, 30.0);
    EXPECT_EQ(t.view.mode, CglView::MODE_NAVIGATE);
    EXPECT_EQ(t.view.currentTool, &t.view.rectangleTool);
    EXPECT_EQ(t.view.focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(t.view.hasMouseTracking());
    const auto frame = t.picture();
    EXPECT_EQ(frame[0], 255);
    EXPECT_EQ(frame[frame.size() / 2], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(CglView, ProjectionFollowsWindowShapeZoomAndMode)
{
    struct Tcase
    {
        int w, h;
        double l, r, b, t;
    };
    for (const Tcase& c :
        { Tcase { 400, 200, -1, 1, -0.5, 0.5 }, Tcase { 200, 400, -0.5, 0.5, -1, 1 } }) {
        SCOPED_TRACE(c.w);
        Tview t(c.w, c.h);
        double got[16], expected[16];
        t.matrix(GL_PROJECTION_MATRIX, got);
        orthoMatrix(expected, c.l, c.r, c.b, c.t, -10, 10);
        EXPECT_TRUE(sameMatrix(got, expected));
    }
    Tview t(200, 200);
    t.view.orthographic = false;
    t.view.setProjection();
    double m[16];
    t.matrix(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[5], 1.0 / std::tan(15.0 * M_PI / 180.0), kGlTol); // 30° field of view
    t.view.zoom = 0.001;
    t.view.setProjection();
    t.matrix(GL_PROJECTION_MATRIX, m);
    EXPECT_GT(m[5], 0.0); // the angle stays below 180°
    EXPECT_TRUE(std::isfinite(m[5]));
    // A collapsed window still gives a finite matrix.
    t.view.orthographic = true;
    t.view.zoom = 1;
    t.view.resize(200, 0);
    t.matrix(GL_PROJECTION_MATRIX, m);
    for (double v : m)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(CglView, WheelZoomsByTenthsAndNeverBelowTheLimit)
{
    Tview t;
    for (int i = 0; i < 10; ++i)
        t.wheel(120);
    EXPECT_NEAR(t.view.zoom, std::pow(0.9, 10), 1e-12);
    t.wheel(-120);
    EXPECT_NEAR(t.view.zoom, std::pow(0.9, 10) * 1.1, 1e-12);
    const double before = t.view.zoom;
    t.wheel(120, false); // horizontal: nothing
    EXPECT_EQ(t.view.zoom, before);
    for (int i = 0; i < 100; ++i)
        t.wheel(120);
    EXPECT_EQ(t.view.zoom, 0.001);
    // A Shift drag upwards far beyond the window cannot go below it either.
    t.drag(QPoint(100, 190), QPoint(100, 0), Qt::ShiftModifier);
    EXPECT_GE(t.view.zoom, 0.001);
}

TEST(CglView, StandardViewsPlaceTheNormalisedScene)
{
    Tview t;
    t.add({ { 0, 0, 0 }, { 4, 2, 1 } }, false); // normalised extents (1, 0.5, 0.25)
    testing::internal::CaptureStdout();
    t.view.setStandardView(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("dx: 1.000000, dy: 0.500000, dz: 0.250000\n"), std::string::npos) << out;
    const double dist = std::tan(75.0 * M_PI / 180.0) * std::sqrt(1.3125) * 0.5;
    EXPECT_NEAR(dist, 2.138, 1e-3);
    double m[16];
    t.matrix(GL_MODELVIEW_MATRIX, m);
    double expected[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -dist, 1 };
    EXPECT_TRUE(sameMatrix(m, expected));

    // Each view: where the unit axes and the origin go (column order: m[12..14] translation).
    struct Tcase
    {
        int view;
        double x[3], z[3], t[3];
    };
    const Tcase cases[] = {
        { 2, { -1, 0, 0 }, { 0, 0, -1 }, { 0, 0, -dist } },
        { 3, { 0, 0, -1 }, { 1, 0, 0 }, { 0, 0, -dist } },
        { 4, { 0, 0, 1 }, { -1, 0, 0 }, { 0, 0, -dist } },
        { 5, { 1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -dist } },
        { 6, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, -dist } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.view);
        testing::internal::CaptureStdout();
        t.view.setStandardView(c.view);
        testing::internal::GetCapturedStdout();
        t.matrix(GL_MODELVIEW_MATRIX, m);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m[k], c.x[k], kGlTol);
            EXPECT_NEAR(m[8 + k], c.z[k], kGlTol);
            EXPECT_NEAR(m[12 + k], c.t[k], kGlTol);
        }
    }
    // Fit keeps the rotation (here that of view 3) and re-centres.
    testing::internal::CaptureStdout();
    t.view.setStandardView(3);
    t.view.setStandardView(0);
    double fit[16];
    t.matrix(GL_MODELVIEW_MATRIX, fit);
    EXPECT_NEAR(fit[2], -1, kGlTol);
    EXPECT_NEAR(fit[14], -dist, kGlTol);
    t.view.setStandardView(7);
    testing::internal::GetCapturedStdout();
    double identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    t.matrix(GL_MODELVIEW_MATRIX, m);
    EXPECT_TRUE(sameMatrix(m, identity));
}

TEST(CglView, DragsRotatePanAndZoom)
{
    Tview t;
    double before[16], after[16];
    t.matrix(GL_MODELVIEW_MATRIX, before);
    t.drag(QPoint(100, 100), QPoint(140, 100));
    t.matrix(GL_MODELVIEW_MATRIX, after);
    EXPECT_NE(after[0], before[0]); // rotated about the vertical axis
    EXPECT_NEAR(after[12], 0, kGlTol);
    EXPECT_NEAR(after[5], 1, 1e-9);

    t.view.setStandardView(7);
    t.drag(QPoint(100, 100), QPoint(150, 100), Qt::ControlModifier);
    t.matrix(GL_MODELVIEW_MATRIX, after);
    EXPECT_NEAR(after[0], 1, kGlTol); // no rotation
    EXPECT_NEAR(after[12], 0.25, kGlTol); // 50 of 200 pixels at zoom 1
    EXPECT_NEAR(after[13], 0, kGlTol);

    t.drag(QPoint(100, 100), QPoint(100, 120), Qt::ShiftModifier);
    EXPECT_NEAR(t.view.zoom, (1 + 10.0 / 200) * (1 + 10.0 / 200), 1e-12);

    // A right drag changes nothing.
    t.view.setStandardView(7);
    const double zoom = t.view.zoom;
    t.drag(QPoint(100, 100), QPoint(160, 150), Qt::NoModifier, Qt::RightButton);
    t.matrix(GL_MODELVIEW_MATRIX, after);
    double identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    EXPECT_TRUE(sameMatrix(after, identity));
    EXPECT_EQ(t.view.zoom, zoom);
    t.view.contextMenu->hide();

    // Moves outside the widget are ignored.
    t.mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    t.mouse(QEvent::MouseMove, QPoint(260, 100), Qt::NoButton, Qt::LeftButton);
    t.mouse(QEvent::MouseMove, QPoint(100, -5), Qt::NoButton, Qt::LeftButton);
    t.matrix(GL_MODELVIEW_MATRIX, after);
    EXPECT_TRUE(sameMatrix(after, identity));
    t.mouse(QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, Qt::NoButton);
}

TEST(CglView, RightClickOpensTheContextMenu)
{
    Tview t;
    t.mouse(QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(t.view.contextMenu->isVisible());
    const auto actions = t.view.contextMenu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8("Selektion aufheben"));
    EXPECT_EQ(actions[1]->text(), QString::fromUtf8("Selektion umkehren"));
    t.view.contextMenu->hide();
    // Not in selection mode.
    t.view.setSelectionMode(1);
    t.mouse(QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(t.view.contextMenu->isVisible());
}

TEST(CglView, AQuickReleaseStartsTheSpin)
{
    Tview t;
    std::int64_t now = 10000;
    t.view.clock = [&now]() { return now; };
    for (const std::int64_t held : { 999, 1000, 5000 }) {
        SCOPED_TRACE(held);
        t.mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
        EXPECT_FALSE(t.view.spinTimer->isActive());
        t.mouse(QEvent::MouseMove, QPoint(130, 100), Qt::NoButton, Qt::LeftButton);
        now += held;
        t.mouse(QEvent::MouseButtonRelease, QPoint(130, 100), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(t.view.spinTimer->isActive(), held < 1000);
        if (t.view.spinTimer->isActive()) {
            EXPECT_EQ(t.view.spinTimer->interval(), 25);
            EXPECT_GT(t.view.spinAngle, 0);
        }
    }
    // The spin ends after 1500 ms, driven through its timer.
    t.mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    t.mouse(QEvent::MouseMove, QPoint(180, 100), Qt::NoButton, Qt::LeftButton);
    t.mouse(QEvent::MouseButtonRelease, QPoint(180, 100), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(t.view.spinTimer->isActive());
    now += 1501;
    QMetaObject::invokeMethod(t.view.spinTimer, "timeout");
    EXPECT_FALSE(t.view.spinTimer->isActive());
    EXPECT_EQ(t.view.spinAngle, 0);
}

TEST(CglView, ScreenshotShowsTheCloudCentredInTheFrontView)
{
    Tview t;
    t.view.bgColorTop[0] = t.view.bgColorBottom[0] = 0.0; // cyan background
    Cloud& c = t.add(grid(100, 104, 5), false); // far from the origin
    const unsigned char red[3] = { 255, 0, 0 };
    c.highlightColor[0] = 0;
    c.setColor(red);
    t.view.setStandardView(1);
    const auto frame = t.picture();
    // Extents 4 → normalised 1, which the shorter side spans: the inner points land at window
    // x, y of 50, 100 and 150.
    for (int ix : { 50, 100, 150 })
        for (int iy : { 50, 100, 150 }) {
            bool found = false;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const std::size_t k = (static_cast<std::size_t>(iy + dy) * 200 + ix + dx) * 3;
                    found = found || (frame[k] == 255 && frame[k + 1] == 0 && frame[k + 2] == 0);
                }
            EXPECT_TRUE(found) << ix << ", " << iy;
        }
    EXPECT_EQ(frame[(10 * 200 + 10) * 3], 0); // background
    EXPECT_EQ(frame[(10 * 200 + 10) * 3 + 1], 255);
}

// A cloud reaching ±1e308 blanked the view: the scene's extents overflowed (scale 0), and fit to
// view kept the spoilt matrix. Fitting now shows that cloud (normalised on the host, since
// OpenGL holds single precision only) and the small cloud beside it, at the centre.
TEST(CglView, FitToViewShowsACloudAtTheLargestCoordinates)
{
    using P = math::Cpoint3<double>;
    Tview t;
    t.view.bgColorTop[0] = t.view.bgColorBottom[0] = 0.0; // cyan background
    const auto add = [&t](std::vector<P> pts, const unsigned char(&rgb)[3]) {
        auto cloud = std::make_unique<CglObjPntsXYZ<P>>();
        cloud->setPoints(pts);
        cloud->setColor(rgb);
        t.view.scene.objects.push_back(cloud.get());
        t.owned.push_back(std::move(cloud));
    };
    const unsigned char red[3] = { 255, 0, 0 }, green[3] = { 0, 128, 0 };
    add({ P(-1, -1, 0), P(0, 0, 0), P(1, 1, 0) }, red);
    add({ P(-1e308, -1e308, 0), P(1e308, 1e308, 0), P(-0.5e308, -0.5e308, 0),
            P(0.5e308, 0.5e308, 0), P(-0.5e308, 0.5e308, 0), P(0.5e308, -0.5e308, 0) },
        green);
    t.view.scene.updateBoundingBox();
    testing::internal::CaptureStdout();
    t.view.setStandardView(1);
    t.view.setStandardView(0);
    testing::internal::GetCapturedStdout();
    const auto frame = t.picture();
    // The colour within a pixel of window position (x, y).
    const auto shows = [&frame](int x, int y, const unsigned char(&rgb)[3]) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const std::size_t k = (static_cast<std::size_t>(y + dy) * 200 + x + dx) * 3;
                if (frame[k] == rgb[0] && frame[k + 1] == rgb[1] && frame[k + 2] == rgb[2])
                    return true;
            }
        return false;
    };
    // Extents 2e308 → the quarter points at ±0.25, window pixels 50 and 150.
    for (const int x : { 50, 150 })
        for (const int y : { 50, 150 })
            EXPECT_TRUE(shows(x, y, green)) << x << ", " << y;
    EXPECT_TRUE(shows(100, 100, red));
    EXPECT_EQ(frame[(10 * 200 + 30) * 3 + 1], 255); // background

    // A selection reaches the points where they are shown: a rectangle around window (150, 150)
    // takes the point at (0.5e308, 0.5e308) alone.
    auto& huge = static_cast<CglObjPntsXYZ<P>&>(*t.owned[1]);
    huge.state |= CglObjectBase::STATE_SELECTED;
    t.view.setSelectionMode(1);
    t.drag(QPoint(140, 40), QPoint(160, 60));
    EXPECT_EQ(1u, huge.selectedCount);
    EXPECT_TRUE(huge.selectionMask[3]);
}

TEST(CglView, RectangleSelectsAndCtrlDeselectsThePointsInside)
{
    Tview t;
    Cloud& c = t.add(grid(-1, 1, 11), true);
    t.view.setStandardView(1);
    QSignalSpy finished(&t.view, &CglView::selectionFinished);
    // The grid spans the window; points at x, y in {0, 20, ... 200} (y up).
    const auto selectedIn = [&c](int lo, int hi) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const double wx = 100 + 100 * c.points[i].x, wy = 100 + 100 * c.points[i].y;
            n += (wx > lo && wx < hi && wy > lo && wy < hi) == c.selectionMask[i];
        }
        return n;
    };
    for (bool ctrl : { false, true }) {
        SCOPED_TRACE(ctrl);
        t.view.setSelectionMode(1);
        EXPECT_EQ(t.view.mode, CglView::MODE_SELECT);
        EXPECT_TRUE(t.view.hasMouseTracking());
        EXPECT_FALSE(t.view.autoBufferSwap());
        t.drag(QPoint(75, 75), QPoint(125, 125), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        // Selected: exactly the 3 × 3 points strictly inside 75..125 after the first drag;
        // none after the deselecting one.
        if (!ctrl) {
            EXPECT_EQ(selectedIn(75, 125), c.points.size());
            EXPECT_EQ(c.selectedCount, 9u);
        } else {
            EXPECT_EQ(c.selectedCount, 0u);
        }
        EXPECT_EQ(t.view.selectedPoints(), c.selectedCount);
        EXPECT_EQ(t.view.mode, CglView::MODE_NAVIGATE);
        EXPECT_FALSE(t.view.hasMouseTracking());
        EXPECT_TRUE(t.view.autoBufferSwap());
        EXPECT_EQ(t.view.currentTool, &t.view.rectangleTool);
    }
    EXPECT_EQ(finished.count(), 2);
}

TEST(CglView, SelectionModeSwitchesResetTheTools)
{
    Tview t;
    t.view.setSelectionMode(0);
    t.mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    t.mouse(QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(t.view.polygonTool.polygon.size(), 1u);
    t.view.setSelectionMode(3); // only resets the tool
    EXPECT_EQ(t.view.polygonTool.polygon.size(), 0u);
    EXPECT_EQ(t.view.currentTool, &t.view.polygonTool);
    EXPECT_EQ(t.view.mode, CglView::MODE_SELECT);
    t.mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    t.view.setSelectionMode(2); // the half-drawn polygon is reset
    EXPECT_EQ(t.view.polygonTool.polygon.size(), 0u);
    EXPECT_EQ(t.view.currentTool, &t.view.lassoTool);
}

TEST(CglView, RubberBandAppearsInTheFrontBuffer)
{
    Tview t;
    t.view.updateGL(); // a white picture in front
    t.view.setSelectionMode(1);
    t.mouse(QEvent::MouseButtonPress, QPoint(40, 40), Qt::LeftButton, Qt::LeftButton);
    t.mouse(QEvent::MouseMove, QPoint(160, 160), Qt::NoButton, Qt::LeftButton);
    const std::vector<std::uint8_t> front = t.front();
    // XOR white on white is black: dashes along the band's lower edge (window y 40) and none
    // elsewhere, e.g. in the middle.
    int dark = 0;
    for (int x = 45; x < 155; ++x)
        for (int y = 39; y <= 41; ++y)
            dark += front[(static_cast<std::size_t>(y) * 200 + x) * 3] < 128;
    EXPECT_GT(dark, 20);
    EXPECT_LT(dark, 3 * 110 - 20); // dashed
    // The front buffer holds the picture under the band (the software rasteriser keeps its
    // front buffer apart from the window; the view fills it with the picture first, or the
    // view would turn black while the user drags).
    EXPECT_GT(front[(100 * 200 + 100) * 3], 128);
    t.mouse(QEvent::MouseButtonRelease, QPoint(160, 160), Qt::LeftButton, Qt::NoButton);
}

TEST(CglView, PolygonAndLassoBandsRunFromTheirAnchorsToTheCursor)
{
    struct Tcase
    {
        const char* name;
        int mode;
        std::vector<QPoint> moves; // widget positions after the press at (40, 160)
    };
    // In window coordinates the press is at (40, 40) and the last move at (160, 160): the
    // polygon's band runs from its only vertex to the cursor, the lasso's from its first vertex
    // to the cursor (its band from the last vertex lies on the vertical x = 160 then).
    const Tcase cases[] = {
        { "polygon", 0, { QPoint(160, 40) } },
        { "lasso", 2, { QPoint(160, 160), QPoint(160, 40) } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        Tview t;
        t.view.updateGL(); // a white picture in front
        t.view.setSelectionMode(c.mode);
        t.mouse(QEvent::MouseButtonPress, QPoint(40, 160), Qt::LeftButton, Qt::LeftButton);
        for (const QPoint& p : c.moves)
            t.mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        const std::vector<std::uint8_t> front = t.front();
        const auto dark = [&front](int x, int y) {
            return front[(static_cast<std::size_t>(y) * 200 + x) * 3] < 128;
        };
        // Dashes along the diagonal from (40, 40) to (160, 160), drawn once.
        int onDiagonal = 0;
        for (int x = 45; x < 155; ++x)
            for (int y = x - 1; y <= x + 1; ++y)
                onDiagonal += dark(x, y);
        EXPECT_GT(onDiagonal, 20);
        EXPECT_LT(onDiagonal, 3 * 110 - 20);
        // Nothing on either side of it.
        EXPECT_FALSE(dark(60, 140));
        EXPECT_FALSE(dark(140, 60));
        t.mouse(QEvent::MouseButtonRelease, c.moves.back(), Qt::LeftButton, Qt::NoButton);
    }
}

TEST(CglView, PickClickSelectsOneObjectAndReturnsToNavigation)
{
    Tview t;
    Cloud& left = t.add(grid(-1, -0.5f, 20), true);
    Cloud& right = t.add(grid(0.5f, 1, 20), false);
    t.view.setStandardView(1);
    glPointSize(4);
    QSignalSpy finished(&t.view, &CglView::selectionFinished);
    QSignalSpy picked(&t.view, &CglView::pickingFinished);
    QSignalSpy sceneChanged(&t.view.scene, &CglScene::selectionChanged);
    t.view.setPickingMode(true);
    EXPECT_EQ(t.view.mode, CglView::MODE_PICK);
    // The right cloud spans window 150..175 (y up, so widget y 25..50).
    testing::internal::CaptureStdout();
    t.mouse(QEvent::MouseButtonPress, QPoint(162, 38), Qt::LeftButton, Qt::LeftButton);
    t.mouse(QEvent::MouseButtonRelease, QPoint(162, 38), Qt::LeftButton, Qt::NoButton);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(left.state & CglObjectBase::STATE_SELECTED);
    EXPECT_TRUE(right.state & CglObjectBase::STATE_SELECTED);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(sceneChanged.count(), 1);
    EXPECT_EQ(t.view.mode, CglView::MODE_NAVIGATE);

    // A release without a press ends picking, picking nothing.
    t.view.setPickingMode(true);
    testing::internal::CaptureStdout();
    t.mouse(QEvent::MouseButtonRelease, QPoint(162, 38), Qt::MiddleButton, Qt::NoButton);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(right.state & CglObjectBase::STATE_SELECTED);
    EXPECT_EQ(t.view.mode, CglView::MODE_NAVIGATE);
    EXPECT_EQ(finished.count(), 2);
}

TEST(CglView, DeleteRemovesTheSelectionsOfEverySelectedCloud)
{
    Tview t;
    Cloud& a = t.add(grid(0, 1, 5), true);
    Cloud& b = t.add(grid(2, 3, 5), true);
    a.selectionMask[0] = a.selectionMask[1] = true;
    b.selectionMask[24] = true;
    QSignalSpy finished(&t.view, &CglView::selectionFinished);
    QSignalSpy changed(&t.view.scene, &CglScene::objectChanged);
    b.reverseSelection();
    b.reverseSelection(); // recounts
    QTest::keyClick(&t.view, Qt::Key_Delete);
    EXPECT_EQ(a.points.size(), 23u);
    EXPECT_EQ(b.points.size(), 24u);
    EXPECT_EQ(b.maxPoint.x, 3.0);
    EXPECT_EQ(t.view.scene.maxPoint.y, b.maxPoint.y);
    EXPECT_EQ(t.view.selectedPoints(), 0u);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST(CglView, ResizeKeysAndFocusLossAbortTheSelection)
{
    Tview t;
    Cloud& c = t.add(grid(-1, 1, 5), true);
    t.view.setStandardView(1);
    QSignalSpy finished(&t.view, &CglView::selectionFinished);
    const std::vector<std::function<void()>> aborts {
        [&t]() { t.view.resize(180, 180); },
        [&t]() {
            testing::internal::CaptureStdout();
            QTest::keyClick(&t.view, Qt::Key_Escape);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "glView::ESC pressed\n");
        },
        [&t]() { QTest::keyClick(&t.view, Qt::Key_A); },
        [&t]() {
            QFocusEvent e(QEvent::FocusOut);
            QApplication::sendEvent(&t.view, &e);
        },
    };
    int k = 0;
    for (const auto& abort : aborts) {
        SCOPED_TRACE(k++);
        t.view.setSelectionMode(0);
        for (QPoint p : { QPoint(20, 20), QPoint(180, 20), QPoint(180, 180) }) {
            t.mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
            t.mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        }
        abort();
        EXPECT_EQ(t.view.mode, CglView::MODE_NAVIGATE);
        EXPECT_EQ(finished.count(), k);
        EXPECT_EQ(c.selectedCount, 0u);
        EXPECT_EQ(t.view.selectedPoints(), 0u);
        EXPECT_TRUE(t.view.autoBufferSwap());
        // The tool is disconnected: a finished polygon no longer reaches the view.
        t.view.polygonTool.finish(false);
        EXPECT_EQ(finished.count(), k);
    }
    // Ctrl alone does not end a selection.
    t.view.setSelectionMode(1);
    QTest::keyClick(&t.view, Qt::Key_Control);
    EXPECT_EQ(t.view.mode, CglView::MODE_SELECT);
    // Starting picking during a selection aborts it first.
    t.view.setPickingMode(true);
    EXPECT_EQ(finished.count(), 5);
    EXPECT_TRUE(t.view.autoBufferSwap());
    EXPECT_EQ(t.view.mode, CglView::MODE_PICK);
}

TEST(CglView, ContextMenuSlotsClearAndReverse)
{
    Tview t;
    Cloud& c = t.add(grid(0, 1, 4), true);
    QSignalSpy finished(&t.view, &CglView::selectionFinished);
    t.view.contextMenu->actions()[1]->trigger(); // reverse
    EXPECT_EQ(c.selectedCount, 16u);
    EXPECT_EQ(t.view.selectedPoints(), 16u);
    t.view.contextMenu->actions()[0]->trigger(); // clear
    EXPECT_EQ(c.selectedCount, 0u);
    EXPECT_EQ(t.view.selectedPoints(), 0u);
    EXPECT_EQ(finished.count(), 2);
}
