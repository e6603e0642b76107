/*
 * Draws each shape kind into a fresh test window and checks the GL error state and sampled pixels.
 * A second test checks that setting the selected state bit adds black pixels to a shape's drawing.
 * The shape cases are tables of factories paired with a pixel and an expected colour, so each case
 * builds its object only after its window exists. countPixels scans a whole RGB frame for pixels
 * that match a predicate.
 */
#include "CglObjShapes.h"
#include "glTestSupport.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

using P = math::Cpoint3<double>;
using Px = TglWindow::Tpixel;
const Px white { 255, 255, 255 };
constexpr double pi = 3.14159265358979323846;

// Assumes a tightly packed RGB frame, three bytes per pixel. The k + 2 bound drops a trailing
// partial triple, so a 7-byte frame counts only two pixels.
int countPixels(const std::vector<std::uint8_t>& frame, const std::function<bool(Px)>& match)
{
    int n = 0;
    for (std::size_t k = 0; k + 2 < frame.size(); k += 3)
        n += match(Px { frame[k], frame[k + 1], frame[k + 2] }) ? 1 : 0;
    return n;
}

// Each shape draws without GL errors and covers the pixel it must cover (the sphere also needs
// the toolkit's one-time initialisation: without it the process would end here).
TEST(CglObjShapesGL, everyShapeDrawsWhereItLies)
{
    // Used as the line's y, so the one-pixel line falls on row 50, where its pixel is compared
    // exactly.
    const double y50 = TglWindow::centreOf(50, 100);
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<CglObjectBase>()> make;
        int x, y;
        // True compares the sampled pixel with colour. False only requires it not to be white, for
        // lit shapes whose shade is not fixed.
        bool exact;
        Px colour;
    } cases[] = {
        { "plane",
            [] {
                std::vector<P> pts { P(-0.5, -0.5, 0), P(0.5, -0.5, 0), P(0.5, 0.5, 0),
                    P(-0.5, 0.5, 0) };
                return std::make_unique<CglObjPlane>(
                    math::Cplane3<double>(math::Cdirec3<double>(0, 0, 1), 0.0), pts);
            },
            50, 50, true, Px { 128, 128, 128 } },
        { "sphere",
            [] { return std::make_unique<CglObjSphere>(math::Csphere3<double>(P(0, 0, 0), 0.5)); },
            50, 50, false, white },
        { "cylinder",
            [] {
                return std::make_unique<CglObjCylinder>(
                    math::Ccylinder3<double>(
                        math::Cline3<double>(P(-0.5, 0, 0), math::Cdirec3<double>(1, 0, 0)), 0.3),
                    1.0);
            },
            60, 50, false, white },
        { "cone",
            [] {
                // The cone runs from x -0.5 to -0.3 (height 0.2), so pixel x 30 lies inside it,
                // matching the cylinder at 60 and the circle's edge at 75 for radius 0.5.
                Tcone c { P(-0.5, 0, 0), math::Cdirec3<double>(1, 0, 0), 0.4, pi / 2 };
                return std::make_unique<CglObjCone>(c, 0.2);
            },
            30, 50, false, white },
        { "line",
            [y50] {
                return std::make_unique<CglObjLine>(
                    math::Cline3<double>(P(-0.5, y50, 0), math::Cdirec3<double>(1, 0, 0)), 1.0);
            },
            50, 50, true, Px { 0, 255, 0 } },
        { "circle",
            [] {
                return std::make_unique<CglObjCircle>(math::Ccircle3<double>(
                    math::Cplane3<double>(math::Cdirec3<double>(0, 0, 1), 0.0), P(0, 0, 0), 0.5));
            },
            75, 50, true, Px { 0, 255, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window per case, so each shape starts on a white frame and no drawing carries over
        // between cases.
        TglWindow w;
        auto obj = c.make();
        obj->draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const Px got = w.pixel(c.x, c.y);
        if (c.exact)
            EXPECT_EQ(got, c.colour);
        else
            EXPECT_FALSE(got == white) << got;
        // A pixel near the corner lies outside every shape and must stay white, which catches a
        // shape that floods the frame.
        EXPECT_EQ(w.pixel(2, 97), white);
    }
}

// A selected shape shows its dashed black box; an unselected one does not.
TEST(CglObjShapesGL, selectedShapeShowsItsBox)
{
    const auto black = [](Px p) { return p.r == 0 && p.g == 0 && p.b == 0; };
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<CglObjectBase>()> make;
    } cases[] = {
        { "line",
            [] {
                return std::make_unique<CglObjLine>(
                    math::Cline3<double>(P(-0.5, -0.5, 0), math::Cdirec3<double>(1, 1, 0)),
                    std::sqrt(2.0));
            } },
        { "cylinder",
            [] {
                return std::make_unique<CglObjCylinder>(
                    math::Ccylinder3<double>(
                        math::Cline3<double>(P(0, 0, 0), math::Cdirec3<double>(0, 0, 1)), 0.4),
                    0.5);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TglWindow w;
        auto obj = c.make();
        obj->draw();
        // Unselected, neither test shape produces a single black pixel, so any black counted later
        // comes from the selection box.
        EXPECT_EQ(countPixels(w.frame(), black), 0);
        w.resetView();
        obj->state |= CglObjectBase::STATE_SELECTED;
        obj->draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // More than 20 rather than an exact count, since the box is dashed and its pixel count
        // depends on the dash pattern.
        EXPECT_GT(countPixels(w.frame(), black), 20);
    }
}

} // namespace
