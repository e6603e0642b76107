/*
 * Checks on a real 100 × 100 GL window that CglScnObject draws its scan lines. The tests expect
 * only the line vertices to be coloured: in the object colour, or in the highlight colour once a
 * vertex's mask is set and the colour is applied again. They also expect a dashed box only while
 * the object is selected, and nothing before updateScanData. Frames are read back as row-major RGB
 * bytes, three per pixel.
 */
#include "CglScnObject.h"
#include "glTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Px = TglWindow::Tpixel;
const Px white { 255, 255, 255 };

// The point at the centre of pixel (x, y) of a 100 × 100 window.
math::Cpoint3<double> pixelPoint(int x, int y)
{
    return math::Cpoint3<double>(TglWindow::centreOf(x, 100), TglWindow::centreOf(y, 100), -1);
}

// The number of black pixels on the rows 20 and 79 between x 22 and 77.
int blackOnBox(TglWindow& w)
{
    const auto frame = w.frame();
    int black = 0;
    // x starts and stops two pixels inside 20 and 79, the pixels of the corner points, so at most
    // 56 × 2 = 112 pixels are counted.
    for (int x = 22; x < 78; ++x)
        for (int y : { 20, 79 }) {
            // Row y holds 100 pixels of 3 bytes each, so pixel (22, 79) starts at byte (7900 + 22)
            // × 3 = 23766.
            const std::size_t k = (static_cast<std::size_t>(y) * 100 + x) * 3;
            black += frame[k] == 0 && frame[k + 1] == 0 && frame[k + 2] == 0;
        }
    return black;
}

} // namespace

TEST(CglScnObjectGL, DrawsEveryLineInTheObjectColourAndTheSelectionHighlighted)
{
    TglWindow w;
    CglScnObject o;
    const unsigned char rgb[3] = { 0, 128, 0 };
    o.setColor(rgb);
    // Three lines: (20, 20) and (79, 79); none; (30, 60), (40, 60), (50, 60).
    o.scanData.scnVecData() = scan::CscanData::Tlines { { pixelPoint(20, 20), pixelPoint(79, 79) },
        {}, { pixelPoint(30, 60), pixelPoint(40, 60), pixelPoint(50, 60) } };
    o.updateScanData();
    o.lineMasks[2][1] = true;
    o.setColor(rgb); // recolours by the masks
    o.draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto frame = w.frame();
    int coloured = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const std::size_t k = (static_cast<std::size_t>(y) * 100 + x) * 3;
            const Px got { frame[k], frame[k + 1], frame[k + 2] };
            Px expected = white;
            if ((x == 20 && y == 20) || (x == 79 && y == 79) || (y == 60 && (x == 30 || x == 50)))
                expected = Px { 0, 128, 0 };
            else if (x == 40 && y == 60)
                expected = Px { o.highlightColor[0], o.highlightColor[1], o.highlightColor[2] };
            coloured += !(got == white);
            EXPECT_EQ(expected, got) << "pixel " << x << ", " << y;
            // Stops at the first wrong pixel, so a broken draw gives one failure instead of up to
            // 10000.
            if (!(expected == got))
                return;
        }
    // Four vertices in the object colour plus the highlighted one; the empty line adds none.
    EXPECT_EQ(5, coloured);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
}

TEST(CglScnObjectGL, SelectedObjectShowsItsDashedBox)
{
    TglWindow w;
    CglScnObject o;
    o.scanData.scnVecData()
        = scan::CscanData::Tlines { { pixelPoint(20, 20) }, { pixelPoint(79, 79) } };
    o.updateScanData();
    o.draw();
    EXPECT_EQ(0, blackOnBox(w));
    w.resetView();
    o.state |= CglObjectBase::STATE_SELECTED;
    o.draw();
    // More than 20 of the 112 checked pixels are black, though not all of them, since the box is
    // dashed.
    EXPECT_GT(blackOnBox(w), 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(CglScnObjectGL, DrawsNothingBeforeUpdateScanData)
{
    TglWindow w;
    CglScnObject o;
    // Data is assigned but updateScanData is not called, so even the selected object leaves pixel
    // (50, 50) white.
    o.scanData.scnVecData() = scan::CscanData::Tlines { { pixelPoint(50, 50) } };
    o.state |= CglObjectBase::STATE_SELECTED;
    o.draw();
    EXPECT_EQ(white, w.pixel(50, 50));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
