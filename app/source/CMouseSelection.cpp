#include "CMouseSelection.h"

#include <GL/gl.h>
#include <QMouseEvent>
#include <cmath>

namespace {

bool ctrlHeld(const QMouseEvent* e)
{
    return e && (e->modifiers() & Qt::ControlModifier);
}

void vertex(const math::Cpoint2<float>& p)
{
    glVertex2f(p.x, p.y);
}

// The point of window position (x, y).
math::Cpoint2<float> windowPoint(int x, int y)
{
    return math::Cpoint2<float>(static_cast<float>(x), static_cast<float>(y));
}

// The rubber band from `anchor`: the line to the previous cursor position `prev` (drawn again,
// the XOR mode erases it) and the line to the current one `cur`.
void rubberLines(const math::Cpoint2<float>& anchor, const math::Cpoint2<float>& prev,
    const math::Cpoint2<float>& cur)
{
    glBegin(GL_LINES);
    vertex(anchor);
    vertex(prev);
    vertex(anchor);
    vertex(cur);
    glEnd();
}

// The outline of the rectangle spanned by corner p and position q.
void rectangle(const math::Cpoint2<float>& p, const math::Cpoint2<float>& q)
{
    glBegin(GL_LINE_LOOP);
    glVertex2f(p.x, p.y);
    glVertex2f(q.x, p.y);
    glVertex2f(q.x, q.y);
    glVertex2f(p.x, q.y);
    glEnd();
}

} // namespace

CMouseSelection::CMouseSelection()
    : QObject(nullptr)
{
}

CMouseSelection::~CMouseSelection() = default;

void CMouseSelection::clear()
{
    polygon.clear();
}

void CMouseSelection::drawOverlay()
{
}

void CMouseSelection::reset()
{
    polygon.clear();
}

void CMouseSelection::mouseRelease(QMouseEvent*)
{
}

void CMouseSelection::finish(bool deselect)
{
    emit selectionFinished(false, deselect);
    polygon.clear();
}

void CMouseSelectPolygon::drawOverlay()
{
    if (polygon.size() == 0)
        return;
    lastVertex = polygon.points().back();
    rubberLines(lastVertex, prevPos, curPos);
    prevPos = curPos;
}

void CMouseSelectPolygon::mouseMove(int x, int y)
{
    curPos = windowPoint(x, y);
}

void CMouseSelectPolygon::mousePress(QMouseEvent* e, int x, int y)
{
    const math::Cpoint2<float> p = windowPoint(x, y);
    prevPos = p;
    polygon.add(p);
    if (polygon.size() >= 3) {
        const math::Cpoint2<float>& first = polygon.points().front();
        const float dx = p.x - first.x;
        const float dy = p.y - first.y;
        if (std::sqrt(dx * dx + dy * dy) <= 5.0f)
            finish(ctrlHeld(e));
    }
}

void CMouseSelectPolygon::mouseRelease(QMouseEvent* e)
{
    if (e && e->button() == Qt::RightButton)
        finish(ctrlHeld(e));
}

void CMouseSelectRectangle::drawOverlay()
{
    if (polygon.size() == 0)
        return;
    const math::Cpoint2<float> p = polygon.points().back();
    lastVertex = p;
    rectangle(p, prevPos);
    rectangle(p, curPos);
    prevPos = curPos;
}

void CMouseSelectRectangle::mouseMove(int x, int y)
{
    curPos = windowPoint(x, y);
}

void CMouseSelectRectangle::mousePress(QMouseEvent*, int x, int y)
{
    prevPos = windowPoint(x, y);
    polygon.add(prevPos);
    // Until the first move the rectangle is the press point: a release without a move must not
    // span a rectangle to the cursor position of an earlier drag.
    curPos = prevPos;
}

void CMouseSelectRectangle::mouseRelease(QMouseEvent* e)
{
    if (!e || e->button() != Qt::LeftButton || polygon.size() == 0)
        return;
    const math::Cpoint2<float> a = polygon.points().front();
    polygon.add(curPos.x, a.y);
    polygon.add(curPos);
    polygon.add(a.x, curPos.y);
    finish(ctrlHeld(e));
}

void CMouseSelectLasso::drawOverlay()
{
    if (polygon.size() == 0)
        return;
    lastVertex = polygon.points().back();
    rubberLines(lastVertex, prevPos, curPos);
    rubberLines(polygon.points().front(), prevPos, curPos);
    prevPos = curPos;
}

void CMouseSelectLasso::mouseMove(int x, int y)
{
    curPos = windowPoint(x, y);
    if (polygon.size() != 0)
        polygon.add(curPos);
}

void CMouseSelectLasso::mousePress(QMouseEvent*, int x, int y)
{
    prevPos = windowPoint(x, y);
    polygon.add(prevPos);
}

void CMouseSelectLasso::mouseRelease(QMouseEvent* e)
{
    if (e && e->button() == Qt::LeftButton && polygon.size() != 0)
        finish(ctrlHeld(e));
}
