#pragma once

#include "Cpoint2.h"
#include "Cpolygon2.h"

#include <QObject>

class QMouseEvent;

/// A mouse selection tool: turns the mouse events that the OpenGL view forwards into a polygon
/// in window coordinates (pixels, origin at the lower left of the view, y up), draws its rubber
/// band over the scene while the user works, and announces the finished region with
/// `selectionFinished`. The view holds one tool of each kind and calls `reset`, the mouse
/// operations and `drawOverlay` (with its XOR overlay state prepared) on the active one.
/// Holding Ctrl at the finishing event turns the selection into a deselection. GUI thread only.
class CMouseSelection : public QObject
{
    Q_OBJECT

public:
    /// No parent, empty polygon, the three positions invalid.
    CMouseSelection();
    ~CMouseSelection() override;

    /// Empties the polygon.
    virtual void clear();
    /// Draws the rubber band: first the lines of the previous cursor position again (which the
    /// XOR mode erases), then those of the current one. The base draws nothing.
    virtual void drawOverlay();
    /// Empties the polygon: the tool is idle again.
    virtual void reset();
    /// The cursor moved to window position (x, y).
    virtual void mouseMove(int x, int y) = 0;
    /// A button went down at window position (x, y).
    virtual void mousePress(QMouseEvent* e, int x, int y) = 0;
    /// A button came up; the base does nothing.
    virtual void mouseRelease(QMouseEvent* e);

    /// Emits `selectionFinished(false, deselect)` (receivers copy `polygon` then), then empties
    /// the polygon.
    void finish(bool deselect);

    /// The region being drawn.
    math::Cpolygon2<float> polygon;
    /// The polygon's last vertex, as `drawOverlay` took it.
    math::Cpoint2<float> lastVertex;
    /// The cursor position of the rubber band drawn last.
    math::Cpoint2<float> prevPos;
    /// The current cursor position.
    math::Cpoint2<float> curPos;

signals:
    /// A region is finished (abort is always false here); deselect when Ctrl was held.
    void selectionFinished(bool abort, bool deselect);
};

/// A polygon clicked vertex by vertex; a click within 5 pixels of the first vertex (from the
/// third vertex on) closes it, a right-button release finishes it as it is.
class CMouseSelectPolygon : public CMouseSelection
{
    Q_OBJECT

public:
    void drawOverlay() override;
    void mouseMove(int x, int y) override;
    void mousePress(QMouseEvent* e, int x, int y) override;
    void mouseRelease(QMouseEvent* e) override;
};

/// A rectangle dragged from the press position to the cursor position of the last move;
/// finished by the left-button release.
class CMouseSelectRectangle : public CMouseSelection
{
    Q_OBJECT

public:
    void drawOverlay() override;
    void mouseMove(int x, int y) override;
    void mousePress(QMouseEvent* e, int x, int y) override;
    void mouseRelease(QMouseEvent* e) override;
};

/// A free-hand lasso: every move between press and release adds a vertex; finished by the
/// left-button release.
class CMouseSelectLasso : public CMouseSelection
{
    Q_OBJECT

public:
    void drawOverlay() override;
    void mouseMove(int x, int y) override;
    void mousePress(QMouseEvent* e, int x, int y) override;
    void mouseRelease(QMouseEvent* e) override;
};
