/*
 * Renders point clouds into a 100 × 100 TglWindow and reads the frame back. The checks cover float
 * and double clouds, plain and coloured: each point must appear at exactly its projected pixel in
 * the expected colour, and every other pixel must stay white. Further tests check that drawStep
 * thins the drawn points, and that a selected object draws a dashed box and restores the GL state
 * it changed.
 */
#include "CglObjPntsXYZ.h"
#include "CglObjPntsXYZC.h"
#include "glTestSupport.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using Px = TglWindow::Tpixel;
const Px white { 255, 255, 255 };

// Pixels (5, 50), (15, 50), ... (95, 50) of a 100 × 100 window.
template <class T> std::vector<T> rowAt(int count)
{
    std::vector<T> v;
    for (int i = 0; i < count; ++i) {
        T p;
        using S = decltype(p.x);
        // centreOf gives the coordinate of a pixel's centre, so each point lands on exactly one
        // pixel.
        p.x = static_cast<S>(TglWindow::centreOf(5 + 10 * i, 100));
        p.y = static_cast<S>(TglWindow::centreOf(50, 100));
        p.z = -1;
        // Only coloured point types are larger than a bare point; point i gets colour (20i, 100,
        // 200 - 10i), so i = 9 gives (180, 100, 110).
        if constexpr (sizeof(T) > sizeof(math::Cpoint3<S>)) {
            p.r = static_cast<unsigned char>(20 * i);
            p.g = 100;
            p.b = static_cast<unsigned char>(200 - 10 * i);
        }
        v.push_back(p);
    }
    return v;
}

// Each point type draws every point in its colour at the pixel it projects to, and nothing else.
template <class O> void checkDrawnRow(O& object, bool ownColours)
{
    TglWindow w;
    auto pts = rowAt<typename std::remove_reference_t<decltype(object.points)>::value_type>(10);
    object.setPoints(pts);
    object.selectionMask[3] = true; // shown in the highlight colour after updateColors
    object.updateColors();
    object.draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto frame = w.frame();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // The frame holds three bytes per pixel, row after row.
            const std::size_t k = (static_cast<std::size_t>(y) * 100 + x) * 3;
            const Px got { frame[k], frame[k + 1], frame[k + 2] };
            Px expected = white;
            if (y == 50 && x % 10 == 5) {
                const int i = x / 10;
                // Point 3 is selected, so it must appear in the red highlight colour whatever its
                // own colour.
                if (i == 3)
                    expected = Px { 255, 0, 0 };
                else if (ownColours)
                    expected = Px { 20 * i, 100, 200 - 10 * i };
                else
                    expected = Px { object.color[0], object.color[1], object.color[2] };
            }
            // Stops at the first wrong pixel, so a bad frame gives one failure instead of
            // thousands.
            if (!(got == expected)) {
                ADD_FAILURE() << "pixel " << x << ", " << y << ": " << got << " instead of "
                              << expected;
                return;
            }
        }
}

} // namespace

TEST(CglObjPntsXYZGL, PlainFloatCloudShowsTheObjectColour)
{
    CglObjPntsXYZ<math::Cpoint3<float>> o;
    const unsigned char rgb[3] = { 0, 128, 0 };
    o.setColor(rgb);
    checkDrawnRow(o, false);
}

TEST(CglObjPntsXYZGL, ColouredFloatCloudShowsEachPointsColour)
{
    CglObjPntsXYZC<CglPointC<float, unsigned char>> o;
    checkDrawnRow(o, true);
}

TEST(CglObjPntsXYZGL, DoubleCloudsDrawTheirDoubleCoordinates)
{
    CglObjPntsXYZ<math::Cpoint3<double>> plain;
    checkDrawnRow(plain, false);
    CglObjPntsXYZC<CglPointC<double, unsigned char>> coloured;
    checkDrawnRow(coloured, true);
}

TEST(CglObjPntsXYZGL, DrawStepDrawsEveryStepthPoint)
{
    TglWindow w;
    CglObjPntsXYZ<math::Cpoint3<double>> o;
    auto pts = rowAt<math::Cpoint3<double>>(9);
    o.setPoints(pts);
    o.drawStep = 2; // as a cloud of 10,000,000 points would have it
    o.draw();
    // 9 / 2 = 4 points: indices 0, 2, 4, 6.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.pixel(5 + 10 * i, 50) == white, i % 2 == 1 || i == 8);
    }
}

TEST(CglObjPntsXYZGL, SelectedObjectShowsItsDashedBox)
{
    TglWindow w;
    CglObjPntsXYZ<math::Cpoint3<float>> o;
    // Corners at the pixel centres (20, 20) and (79, 79).
    std::vector<math::Cpoint3<float>> pts { { float(TglWindow::centreOf(20, 100)),
                                                float(TglWindow::centreOf(20, 100)), -1 },
        { float(TglWindow::centreOf(79, 100)), float(TglWindow::centreOf(79, 100)), -1 } };
    o.setPoints(pts);
    // Counts black pixels on rows 20 and 79 between x 22 and 77, where the box's horizontal edges
    // lie; a dashed edge blackens only part of each row, hence the threshold of more than 20.
    const auto blackOnBox = [&w]() {
        const auto frame = w.frame();
        int black = 0;
        for (int x = 22; x < 78; ++x)
            for (int y : { 20, 79 }) {
                const std::size_t k = (static_cast<std::size_t>(y) * 100 + x) * 3;
                black += frame[k] == 0 && frame[k + 1] == 0 && frame[k + 2] == 0;
            }
        return black;
    };
    o.draw();
    EXPECT_EQ(blackOnBox(), 0);
    w.resetView();
    o.state |= CglObjectBase::STATE_SELECTED;
    // A distinctive current colour lets the test check afterwards that drawing the box restored
    // it.
    glColor3ub(1, 2, 3);
    o.draw();
    EXPECT_GT(blackOnBox(), 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The box restores what it changed.
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_NEAR(current[0] * 255, 1, 0.01);
    EXPECT_NEAR(current[2] * 255, 3, 0.01);
}
