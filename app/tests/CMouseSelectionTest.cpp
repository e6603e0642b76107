/*
 * Tests the mouse selection tools by driving each one with synthetic presses, releases and moves.
 * Every selectionFinished signal is recorded together with a copy of the polygon at that moment,
 * because a finished tool empties its polygon. The polygon tool adds one vertex per press and
 * closes when a click from the third vertex on lands within 5 of the first vertex, or on a right
 * release. The rectangle spans the press and the last move, and the lasso adds every move between
 * press and release. Ctrl on the finishing release sets deselect in every tool tested.
 */
#include "CMouseSelection.h"

#include <QMouseEvent>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using P2 = math::Cpoint2<float>;

// Records every selectionFinished with a copy of the polygon at that moment, as the view does.
struct Trecorder
{
    // One signal: its two flags and the polygon's vertices as copied when it was emitted.
    struct Tcall
    {
        bool abort, deselect;
        std::vector<P2> polygon;
    };
    std::vector<Tcall> calls;
    void attach(CMouseSelection& tool)
    {
        // The lambda holds the tool by reference and reads its polygon as the signal fires, so the
        // tool must live as long as signals can be recorded; here both share the test's scope.
        QObject::connect(
            &tool, &CMouseSelection::selectionFinished, [this, &tool](bool abort, bool deselect) {
                calls.push_back({ abort, deselect, tool.polygon.points() });
            });
    }
};

QMouseEvent event(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers mods = {})
{
    // A release holds no buttons any more; a press holds the one pressed.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    // The event's own position stays at the origin, because the tools take coordinates as separate
    // arguments to mousePress and mouseMove.
    return QMouseEvent(type, QPointF(0, 0), QPointF(0, 0), button, held, mods);
}

void press(CMouseSelection& tool, int x, int y, Qt::MouseButton b = Qt::LeftButton)
{
    QMouseEvent e = event(QEvent::MouseButtonPress, b);
    tool.mousePress(&e, x, y);
}

// A release carries no coordinates; the tools finish from the positions of earlier presses and
// moves.
void release(CMouseSelection& tool, Qt::MouseButton b, Qt::KeyboardModifiers mods = {})
{
    QMouseEvent e = event(QEvent::MouseButtonRelease, b, mods);
    tool.mouseRelease(&e);
}

// Compares vertex by vertex with exact float equality, which holds here because every coordinate
// is a small whole number.
bool samePolygon(const std::vector<P2>& got, const std::vector<P2>& expected)
{
    if (got.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i].x != expected[i].x || got[i].y != expected[i].y)
            return false;
    return true;
}

} // namespace

TEST(CMouseSelection, ToolsStartIdleWithInvalidPositions)
{
    CMouseSelectLasso tool;
    EXPECT_EQ(tool.polygon.size(), 0u);
    // NaN marks a position that has not been set yet.
    EXPECT_TRUE(std::isnan(tool.prevPos.x));
    EXPECT_TRUE(std::isnan(tool.curPos.x));
    EXPECT_TRUE(std::isnan(tool.lastVertex.x));
    EXPECT_EQ(tool.parent(), nullptr);
}

TEST(CMouseSelection, PolygonClosesOnlyNearTheFirstVertexFromTheThirdOn)
{
    struct Tcase
    {
        std::vector<P2> clicks;
        std::size_t finishedAt; // 0: never
    };
    // Each case lists the clicks and the click at which the polygon finishes; each distance in the
    // comments is from the last click to the first vertex.
    const Tcase cases[] = {
        { { { 10, 10 }, { 100, 10 }, { 100, 100 }, { 12, 13 } }, 4 }, // distance 3.6
        { { { 10, 10 }, { 100, 10 }, { 100, 100 }, { 20, 20 } }, 0 }, // distance 14.1
        { { { 10, 10 }, { 100, 10 }, { 100, 100 }, { 13, 14 } }, 4 }, // distance exactly 5
        { { { 10, 10 }, { 12, 13 } }, 0 }, // only two vertices
        { { { 10, 10 }, { 12, 13 }, { 11, 11 } }, 3 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.clicks.size());
        CMouseSelectPolygon tool;
        Trecorder rec;
        rec.attach(tool);
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            press(tool, static_cast<int>(c.clicks[i].x), static_cast<int>(c.clicks[i].y));
            release(tool, Qt::LeftButton);
            // The signal count must step from 0 to 1 at the closing click: for finishedAt 4 it
            // goes 0, 0, 0, 1.
            EXPECT_EQ(rec.calls.size(), c.finishedAt && i + 1 >= c.finishedAt ? 1u : 0u);
        }
        if (c.finishedAt) {
            ASSERT_EQ(rec.calls.size(), 1u);
            EXPECT_FALSE(rec.calls[0].abort);
            EXPECT_FALSE(rec.calls[0].deselect);
            // The closing click stays as the last vertex. For (13, 14) against (10, 10) the
            // distance is √(3² + 4²) = 5, and it still closes.
            EXPECT_TRUE(samePolygon(rec.calls[0].polygon,
                std::vector<P2>(c.clicks.begin(), c.clicks.begin() + c.finishedAt)));
            EXPECT_EQ(tool.polygon.size(), 0u); // empty after finishing
        } else {
            // An unfinished polygon keeps one vertex per click.
            EXPECT_EQ(tool.polygon.size(), c.clicks.size());
        }
    }
}

TEST(CMouseSelection, PolygonFinishesOnARightButtonRelease)
{
    CMouseSelectPolygon tool;
    Trecorder rec;
    rec.attach(tool);
    press(tool, 30, 40);
    // A middle release does nothing; the later right release finishes the polygon, and its Ctrl
    // sets deselect.
    release(tool, Qt::MiddleButton);
    EXPECT_TRUE(rec.calls.empty());
    release(tool, Qt::RightButton, Qt::ControlModifier);
    ASSERT_EQ(rec.calls.size(), 1u);
    // The single vertex came from the press alone, with no left release.
    EXPECT_TRUE(samePolygon(rec.calls[0].polygon, { { 30, 40 } }));
    EXPECT_TRUE(rec.calls[0].deselect);
    EXPECT_EQ(tool.polygon.size(), 0u);
}

TEST(CMouseSelection, RectangleSpansThePressAndTheLastMove)
{
    for (bool ctrl : { false, true }) {
        SCOPED_TRACE(ctrl);
        CMouseSelectRectangle tool;
        Trecorder rec;
        rec.attach(tool);
        // A release before any press finishes nothing.
        release(tool, Qt::LeftButton); // no press: nothing happens
        EXPECT_TRUE(rec.calls.empty());
        press(tool, 10, 20);
        tool.mouseMove(30, 30);
        tool.mouseMove(50, 60);
        // The rectangle ignores a right release.
        release(tool, Qt::RightButton);
        EXPECT_TRUE(rec.calls.empty());
        release(tool, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        ASSERT_EQ(rec.calls.size(), 1u);
        // The corners run from the press (10, 20) through (50, 20) to the last move (50, 60), and
        // back through (10, 60).
        EXPECT_TRUE(
            samePolygon(rec.calls[0].polygon, { { 10, 20 }, { 50, 20 }, { 50, 60 }, { 10, 60 } }));
        EXPECT_EQ(rec.calls[0].deselect, ctrl);
        EXPECT_EQ(tool.polygon.size(), 0u);
    }
}

// A click without a move spans no rectangle to the cursor position of an earlier drag.
TEST(CMouseSelection, RectangleClickWithoutMoveIsThePressPoint)
{
    CMouseSelectRectangle tool;
    Trecorder rec;
    rec.attach(tool);
    press(tool, 0, 0);
    tool.mouseMove(90, 90);
    release(tool, Qt::LeftButton);
    press(tool, 40, 40);
    release(tool, Qt::LeftButton);
    ASSERT_EQ(rec.calls.size(), 2u);
    // All four corners collapse onto the press point (40, 40).
    EXPECT_TRUE(
        samePolygon(rec.calls[1].polygon, { { 40, 40 }, { 40, 40 }, { 40, 40 }, { 40, 40 } }));
}

TEST(CMouseSelection, LassoAddsEveryMoveBetweenPressAndRelease)
{
    CMouseSelectLasso tool;
    Trecorder rec;
    rec.attach(tool);
    // Moves before the press add nothing.
    tool.mouseMove(1, 1); // before the press: no vertex
    EXPECT_EQ(tool.polygon.size(), 0u);
    // The press adds the first vertex, (5, 5), and each move after it adds one more.
    press(tool, 5, 5);
    tool.mouseMove(10, 5);
    tool.mouseMove(10, 10);
    tool.mouseMove(5, 10);
    // Ctrl together with Shift still sets deselect.
    release(tool, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_TRUE(samePolygon(rec.calls[0].polygon, { { 5, 5 }, { 10, 5 }, { 10, 10 }, { 5, 10 } }));
    EXPECT_TRUE(rec.calls[0].deselect);
    // After the release, moves add nothing.
    tool.mouseMove(20, 20); // idle again
    EXPECT_EQ(tool.polygon.size(), 0u);
}

TEST(CMouseSelection, ResetAndClearEmptyThePolygon)
{
    CMouseSelectPolygon tool;
    // Presses without releases still add vertices, so reset and clear each have something to
    // empty.
    press(tool, 1, 2);
    press(tool, 3, 4);
    tool.reset();
    EXPECT_EQ(tool.polygon.size(), 0u);
    press(tool, 1, 2);
    tool.clear();
    EXPECT_EQ(tool.polygon.size(), 0u);
}
