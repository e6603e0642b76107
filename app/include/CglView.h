#pragma once

#include "CMouseSelection.h"
#include "CglScene.h"

#include <QGLWidget>
#include <cstddef>
#include <cstdint>
#include <functional>

class QMenu;
class QTimer;

/// The OpenGL widget at the centre of the workbench. It owns the scene and the three selection
/// tools, sets up the OpenGL state, draws a gradient background and the scene, and lets the user
/// look at it: trackball rotation with a spin after a quick drag, panning with Ctrl, zooming
/// with Shift or the wheel, orthographic or perspective projection and seven standard views.
/// Besides navigating it has a selection mode (the active tool collects a window region that is
/// applied to the points of every selected object) and a picking mode (one click selects the
/// object under the cursor); Esc, Delete and a context menu work on the selection.
///
/// The scene is normalised by its own `draw` (unit size, centred), so the projections and views
/// use fixed numbers. The OpenGL model-view matrix is the only store of the viewing transform.
/// GUI thread only; every handler and slot makes the view's context current before it draws,
/// and no exception leaves a handler (failures are logged as Errors).
class CglView : public QGLWidget
{
    Q_OBJECT

public:
    enum enViewMode { MODE_NAVIGATE = 1, MODE_SELECT = 2, MODE_PICK = 4 };

    /// Navigation mode, orthographic, zoom 1, field of view 30°, the rectangle tool, white
    /// background, strong focus.
    explicit CglView(QWidget* parent = nullptr);
    ~CglView() override;

    /// Loads the projection matrix for `orthographic`, `zoom`, `fovy` and the viewport size (a
    /// side of 0 pixels counts as 1).
    void setProjection();
    /// 0 fit (rotation kept, re-centred), 1 front, 2 back, 3 left, 4 right, 5 top, 6 bottom; any
    /// other value leaves the identity. Resets zoom and spin; prints the normalised extents.
    void setStandardView(int view);
    /// Switches the mode: mouse tracking off, cursor unset, spin stopped. Nothing happens when the
    /// mode already is `m`.
    void setMode(enViewMode m);
    /// Starts selection mode with the polygon (0), rectangle (1) or lasso (2) tool, after
    /// resetting the tool active before; another value only resets that tool.
    void setSelectionMode(int kind);
    /// Starts (true) or ends picking mode. Starting it during a selection aborts the selection
    /// first.
    void setPickingMode(bool on);
    /// Draws the current tool's rubber band with XOR into the front buffer.
    void drawSelectionOverlay();
    /// The sum of the selected points of the selected objects, as last recounted (after every
    /// `stopSelection`, Delete and the two context-menu slots).
    std::size_t selectedPoints() const { return m_selectedPoints; }

    CglScene scene;
    bool orthographic;
    /// Background colours (r, g, b in 0..1) of the lower and the upper edge.
    double bgColorBottom[3];
    double bgColorTop[3];
    /// The point size the shell applied with glPointSize.
    double pointSize;

    /// The millisecond clock of the spin (monotonic); tests replace it.
    std::function<std::int64_t()> clock;

    // The state below is public for the shell's tests and for inspection; the view changes it.
    double modelView[16];
    double spinAngle;
    double spinAxis[3];
    double fovy;
    double zoom;
    QMenu* contextMenu;
    double viewWidth;
    double viewHeight;
    int lastPos[2];
    int rotCenter[2];
    bool selectionDone;
    bool pickingActive;
    int mode;
    QTimer* spinTimer;
    std::int64_t spinStart; ///< clock at the start of the current spin
    std::int64_t pressTime; ///< clock at the last navigation press of the left button
    CMouseSelection* currentTool;
    CMouseSelectPolygon polygonTool;
    CMouseSelectRectangle rectangleTool;
    CMouseSelectLasso lassoTool;

public slots:
    /// Ends selection or picking mode, applying the region (unless aborted) or the pick, and
    /// emits `selectionFinished()` (and `pickingFinished()` after a pick).
    void stopSelection(bool abort, bool deselect);

signals:
    void selectionFinished();
    void pickingFinished();

private slots:
    void reverseSelection();
    void clearSelection();
    void spinAnimation();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void initLights();
    void drawBackground();
    /// Gives the front buffer the current picture, so rubber bands are drawn over it.
    void primeFrontBuffer();
    /// Sets spinAngle and spinAxis for a cursor at (a, b) from the trackball centre moved by
    /// (dx, dy); false (nothing set) on the sphere's rim.
    bool trackball(int a, int b, int dx, int dy);
    void recountSelected();
    /// Runs `f`, logging what it throws as an Error instead of letting it reach Qt.
    void guarded(const std::function<void()>& f);

    std::size_t m_selectedPoints;
};
