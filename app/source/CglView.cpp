/*
 * Shows a scene in a Qt OpenGL widget over a vertical gradient, and turns mouse and key input into
 * navigation, point picking or outline selection, chosen by the mode field. In navigation a drag
 * rotates through a virtual trackball, Ctrl pans, and Shift or the wheel zooms; a quick drag hands
 * its last rotation to a timer that keeps the scene spinning. Picking records the press point.
 * Selection passes events to the current tool, whose rubber band is drawn with XOR into the front
 * buffer. stopSelection ends both picking and selection, applies the result to the scene, recounts
 * the selected points and emits the signals. The navigation matrix lives in the GL context and is
 * read back into modelView when needed, so calls outside Qt's GL callbacks first make the context
 * current.
 */
#include "CglView.h"

#include "CglObjectBase.h"
#include "Clog.h"
#include "CthrowBase.h"
#include "glExtensions.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Degrees per radian. It turns the trackball's arc and the perspective half-angle into the degrees
// that glRotated and gluPerspective take.
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kPi = 3.141592653589793;

// Milliseconds since the first call, from a timer started on that call; the constructor binds
// clock to it for the click and spin durations.
std::int64_t monotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void logInfo(const char* text)
{
    Clog(ClogDefs::LT_INFO, 200) << text;
}

} // namespace

// Starts in orthographic navigation with a white gradient, zoom 1, a 30° field of view and the
// rectangle tool as the selection tool.
CglView::CglView(QWidget* parent)
    : QGLWidget(parent)
    , orthographic(true)
    , bgColorBottom { 1, 1, 1 }
    , bgColorTop { 1, 1, 1 }
    , pointSize(1.0)
    , clock(&monotonicMs)
    , modelView {}
    , spinAngle(0)
    , spinAxis { 0, 0, 0 }
    , fovy(30.0)
    , zoom(1.0)
    , contextMenu(nullptr)
    , viewWidth(0)
    , viewHeight(0)
    , lastPos { 0, 0 }
    , rotCenter { 0, 0 }
    , selectionDone(false)
    , pickingActive(false)
    , mode(MODE_NAVIGATE)
    , spinTimer(nullptr)
    , spinStart(0)
    , pressTime(0)
    , currentTool(&rectangleTool)
    , m_selectedPoints(0)
{
    // Strong focus lets the widget take the keyboard from a click or Tab, so Escape and Delete
    // reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    // With tracking off, moves arrive only while a button is held; setSelectionMode turns it on so
    // the band can follow the bare pointer.
    setMouseTracking(false);

    // The menu is a child of the view, so Qt deletes it with the widget; mousePressEvent shows it
    // only for a right click outside select mode.
    contextMenu = new QMenu(QStringLiteral("Kontextmenü"), this);
    connect(contextMenu->addAction(QStringLiteral("Selektion aufheben")), &QAction::triggered, this,
        &CglView::clearSelection);
    connect(contextMenu->addAction(QStringLiteral("Selektion umkehren")), &QAction::triggered, this,
        &CglView::reverseSelection);

    setAutoBufferSwap(true);
    spinTimer = new QTimer(this);
    connect(spinTimer, &QTimer::timeout, this, &CglView::spinAnimation);
    // Both start at the same moment, so the first release measures from construction.
    spinStart = pressTime = clock();

    // Every finished pick reaches the object manager as the scene's selectionChanged().
    connect(this, &CglView::pickingFinished, &scene, &CglScene::selectionChanged);
}

CglView::~CglView() = default;

void CglView::initializeGL()
{
    logInfo("CglView::initializeGL");
    glMatrixMode(GL_MODELVIEW);
    // The lights set later take their positions through this identity matrix, so they stay fixed
    // in eye space.
    glLoadIdentity();
    // Nothing uses what the loader loads; the results are ignored.
    initGLExtensions(kGLExtensionRequestArb);
    initGLExtensions(kGLExtensionRequestExt);
    const GLubyte* version = glGetString(GL_VERSION);
    std::printf("glVersion: %s\n", version ? reinterpret_cast<const char*>(version) : "");
    std::fflush(stdout);

    glClearColor(1, 1, 1, 1);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    // Lighting is configured here and in initLights, but GL_LIGHTING itself is not enabled in this
    // file.
    glEnable(GL_AUTO_NORMAL);
    initLights();
}

// Two equal directional lights (w = 0 makes the position a direction), front-right and front-left;
// only LIGHT0 is enabled, and colour material lets glColor set ambient and diffuse.
void CglView::initLights()
{
    const GLfloat ambient[] = { 0.2f, 0.2f, 0.2f, 0.0f };
    const GLfloat diffuse[] = { 0.7f, 0.7f, 0.7f, 0.0f };
    const GLfloat specular[] = { 1.0f, 1.0f, 1.0f, 0.0f };
    const GLfloat position0[] = { 2.0f, 2.0f, 2.0f, 0.0f };
    const GLfloat position1[] = { -2.0f, 2.0f, 2.0f, 0.0f };
    for (GLenum light : { GL_LIGHT0, GL_LIGHT1 }) {
        glLightfv(light, GL_AMBIENT, ambient);
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_SPECULAR, specular);
    }
    glLightfv(GL_LIGHT0, GL_POSITION, position0);
    glLightfv(GL_LIGHT1, GL_POSITION, position1);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 25.0f);
    const GLfloat modelAmbient[] = { 0.2f, 0.2f, 0.2f, 1.0f };
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHT0);
}

void CglView::resizeGL(int w, int h)
{
    viewWidth = w;
    viewHeight = h;
    glViewport(0, 0, w, h);
    // setProjection reads the size just stored, so it must follow the two assignments.
    setProjection();
}

void CglView::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The scene's drawing may change the model-view matrix; the pop restores the navigation matrix
    // that the mouse handlers build up.
    glPushMatrix();
    drawBackground();
    scene.draw();
    glPopMatrix();
}

void CglView::drawBackground()
{
    // With the depth test off the quad writes no depth, so the scene drawn after it is never
    // hidden; both matrices and the attributes are restored afterwards.
    glPushAttrib(GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, viewWidth, 0, viewHeight);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The quad covers the window in pixel units, bottom edge in bgColorBottom and top edge in
    // bgColorTop; smooth shading blends them.
    glBegin(GL_QUADS);
    glColor3f(static_cast<float>(bgColorBottom[0]), static_cast<float>(bgColorBottom[1]),
        static_cast<float>(bgColorBottom[2]));
    glVertex2d(0, 0);
    glVertex2d(viewWidth, 0);
    glColor3f(static_cast<float>(bgColorTop[0]), static_cast<float>(bgColorTop[1]),
        static_cast<float>(bgColorTop[2]));
    glVertex2d(viewWidth, viewHeight);
    glVertex2d(0, viewHeight);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void CglView::setProjection()
{
    // A side of 0 pixels (a collapsed window) counts as 1, so no ratio divides by zero.
    const double w = std::max(viewWidth, 1.0);
    const double h = std::max(viewHeight, 1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (!orthographic) {
        const double half = std::tan(fovy / 2.0 * kPi / 180.0);
        // Zoom narrows the view angle: fovy 30 and zoom 2 give tan 15° = 0.268, halved to 0.134,
        // atan 7.6°, so a 15.3° view, capped at 180°.
        const double angle = std::min(2.0 * std::atan(half / zoom) * kRadToDeg, 180.0);
        gluPerspective(angle, w / h, 0.001, 10.0);
    } else {
        // The shorter side spans 1/zoom units: an 800×600 view at zoom 1 shows y from −0.5 to 0.5
        // and x from −0.667 to 0.667.
        const double s = 0.5 / zoom;
        if (h >= w)
            glOrtho(-s, s, -s * h / w, s * h / w, -10.0, 10.0);
        else
            glOrtho(-s * w / h, s * w / h, -s, s, -10.0, 10.0);
    }
    glMatrixMode(GL_MODELVIEW);
}

// View 0 keeps the current rotation and only refits the distance; 1 is the front, 2 the back, 3
// and 4 the sides, 5 and 6 top and bottom; other values leave the identity. Zoom, pan centre and
// spin are reset.
void CglView::setStandardView(int view)
{
    makeCurrent();
    // Formed without overflow, so a scene reaching the largest doubles still gets a finite
    // distance.
    const math::Cpoint3<double> extents = scene.normalisedExtents();
    const double dx = extents.x, dy = extents.y, dz = extents.z;
    std::printf("dx: %lf, dy: %lf, dz: %lf\n", dx, dy, dz);
    std::fflush(stdout);
    const double diag = std::sqrt(dx * dx + dy * dy + dz * dz);
    zoom = 1.0;
    rotCenter[0] = rotCenter[1] = 0;
    spinAngle = 0;
    setProjection();
    // cot(fovy/2)·diag/2 fits the diagonal into the field of view: fovy 30 and diag 2 give 3.732 ·
    // 1 = 3.732.
    const double dist = std::tan((90.0 - fovy / 2.0) * kPi / 180.0) * diag * 0.5;
    glMatrixMode(GL_MODELVIEW);
    // Read before the identity is loaded, so view 0 can keep its rotation.
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glLoadIdentity();
    switch (view) {
    case 0: {
        double m[16];
        std::copy(modelView, modelView + 16, m);
        // A rotation spoilt by non-finite numbers (from an earlier scene whose extents
        // overflowed) would keep the scene invisible: fitting starts from the front instead.
        if (!std::all_of(m, m + 16, [](double v) { return std::isfinite(v); })) {
            const double identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
            std::copy(identity, identity + 16, m);
        }
        // Elements 12 to 14 hold the translation of the column-major matrix; replacing them keeps
        // the rotation and puts the scene at the fitted distance.
        m[12] = 0;
        m[13] = 0;
        m[14] = -dist;
        glLoadMatrixd(m);
        break;
    }
    case 1:
        glTranslated(0, 0, -dist);
        break;
    case 2:
        glRotated(180, 0, 1, 0);
        glTranslated(0, 0, dist);
        break;
    case 3:
        glRotated(90, 0, 1, 0);
        glTranslated(dist, 0, 0);
        break;
    case 4:
        glRotated(-90, 0, 1, 0);
        glTranslated(-dist, 0, 0);
        break;
    case 5:
        glRotated(90, 1, 0, 0);
        glTranslated(0, -dist, 0);
        break;
    case 6:
        glRotated(-90, 1, 0, 0);
        glTranslated(0, dist, 0);
        break;
    default:
        break;
    }
    updateGL();
}

void CglView::setMode(enViewMode m)
{
    // Choosing the mode again does nothing; any change stops tracking, the cursor shape and the
    // spin, and callers that need tracking turn it back on after.
    if (mode == m)
        return;
    mode = m;
    setMouseTracking(false);
    unsetCursor();
    spinTimer->stop();
    spinAngle = 0;
}

void CglView::mousePressEvent(QMouseEvent* e)
{
    spinAngle = 0;
    const int x = e->x();
    const int y = e->y();
    // Buttons are compared exactly, so a press with two buttons held matches none of the branches
    // and only stores lastPos.
    if (e->buttons() == Qt::RightButton) {
        if (!(mode & MODE_SELECT))
            contextMenu->popup(QPoint(e->globalX() - contextMenu->width() / 2, e->globalY()));
        return;
    }
    if ((mode & MODE_SELECT) && e->buttons() == Qt::LeftButton) {
        // Tools get y flipped to GL's bottom-left origin.
        currentTool->mousePress(e, x, static_cast<int>(viewHeight - y));
        return;
    }
    if ((mode & MODE_PICK) && e->buttons() == Qt::LeftButton) {
        pickingActive = true;
        scene.selectionPolygon.clear();
        scene.selectionPolygon.add(static_cast<float>(x), static_cast<float>(viewHeight - y));
        return;
    }
    if ((mode & MODE_NAVIGATE) && e->buttons() == Qt::LeftButton) {
        spinTimer->stop();
        spinAngle = 0;
        pressTime = clock();
    }
    // lastPos is relative to the window centre with y pointing up, the frame the pan and the
    // trackball use.
    lastPos[0] = static_cast<int>(x - viewWidth / 2);
    lastPos[1] = static_cast<int>(viewHeight / 2 - y);
}

void CglView::mouseMoveEvent(QMouseEvent* e)
{
    if (!(mode & MODE_NAVIGATE))
        spinAngle = 0;
    const int x = e->x();
    const int y = e->y();
    // Moves outside the window are ignored, so centred offsets stay within the trackball's sphere.
    if (e->buttons() == Qt::RightButton || x < 0 || x > viewWidth || y < 0 || y > viewHeight)
        return;
    makeCurrent();
    if (mode & MODE_SELECT) {
        currentTool->mouseMove(x, static_cast<int>(viewHeight - y));
        drawSelectionOverlay();
        return;
    }
    const int cx = static_cast<int>(x - viewWidth / 2);
    const int cy = static_cast<int>(viewHeight / 2 - y);
    const int dx = cx - lastPos[0];
    const int dy = cy - lastPos[1];
    glMatrixMode(GL_MODELVIEW);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    const double* m = modelView;
    if (e->modifiers() & Qt::ShiftModifier) {
        // Dragging up 60 pixels in a 600-pixel view multiplies zoom by 0.9; zoom never drops below
        // 0.001.
        zoom = std::max(zoom * (1.0 - dy / viewHeight), 0.001);
        setProjection();
    } else if (e->modifiers() & Qt::ControlModifier) {
        const double u = dx / viewWidth;
        const double v = dy / viewHeight;
        // After a pan the trackball turns about the pointer's last position rather than the window
        // centre.
        rotCenter[0] = cx;
        rotCenter[1] = cy;
        // Elements 0, 4 and 8 and their neighbours are rows of the rotation, so the screen shift
        // (u, v) is carried into model coordinates and the scene follows the pointer whatever its
        // rotation.
        glTranslated((m[0] * u + m[1] * v) / zoom, (m[4] * u + m[5] * v) / zoom,
            (m[8] * u + m[9] * v) / zoom);
    } else if (trackball(cx - rotCenter[0], cy - rotCenter[1], dx, dy)) {
        // Zoomed in, the turn is divided by zoom so a drag does not overshoot; the 3 is a gain
        // applied in spinAnimation too.
        const double angle = zoom >= 1.0 ? spinAngle / zoom : spinAngle;
        glRotated(3.0 * angle, spinAxis[0], spinAxis[1], spinAxis[2]);
    }
    lastPos[0] = cx;
    lastPos[1] = cy;
    updateGL();
}

// Lifts the pointer onto a sphere with half the window diagonal as radius, makes the move tangent
// to it and uses their cross product as axis. For 800×600, r2 = 250000 (r = 500); at the centre a
// drag of dx = 10 gives the y axis and 0.02 rad = 1.146°. fabs lets points beyond the sphere still
// give a height.
bool CglView::trackball(int a, int b, int dx, int dy)
{
    const double r2 = (viewWidth * viewWidth + viewHeight * viewHeight) * 0.25;
    const double z
        = std::sqrt(std::fabs(r2 - (static_cast<double>(a) * a + static_cast<double>(b) * b)));
    // On the sphere's rim the movement has no defined normal component: the step is skipped, so
    // no NaN reaches the model-view matrix.
    if (!(z > 0.0))
        return false;
    // Chosen so the move is orthogonal to (a, b, z), i.e. tangent to the sphere.
    const double dz = -(static_cast<double>(a) * dx + static_cast<double>(b) * dy) / z;
    const double ax = b * dz - dy * z;
    const double ay = z * dx - a * dz;
    // The products are formed in long long so two pixel values cannot overflow int.
    const double az
        = static_cast<double>(static_cast<long long>(a) * dy - static_cast<long long>(b) * dx);
    spinAngle
        = std::sqrt((static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + dz * dz) / r2)
        * kRadToDeg;
    const double* m = modelView;
    // The axis goes through the transposed rotation into model coordinates, since glRotated
    // applies it after the existing matrix.
    spinAxis[0] = m[0] * ax + m[1] * ay + m[2] * az;
    spinAxis[1] = m[4] * ax + m[5] * ay + m[6] * az;
    spinAxis[2] = m[8] * ax + m[9] * ay + m[10] * az;
    return true;
}

void CglView::mouseReleaseEvent(QMouseEvent* e)
{
    if (mode & MODE_SELECT) {
        currentTool->mouseRelease(e);
    } else if (mode & MODE_PICK) {
        stopSelection(true, false);
    } else if ((mode & MODE_NAVIGATE) && e->button() == Qt::LeftButton
        && clock() - pressTime < 1000) {
        spinTimer->start(25);
        spinStart = clock();
    }
}

void CglView::spinAnimation()
{
    // Each 25 ms tick shrinks the angle: 2° becomes 3^0.8 − 1 = 1.408°. The spin ends below 0.01°
    // or after 1.5 seconds.
    spinAngle = std::pow(spinAngle + 1.0, 0.8) - 1.0;
    if (spinAngle < 0.01 || clock() - spinStart > 1500) {
        spinTimer->stop();
        spinAngle = 0;
    }
    makeCurrent();
    glMatrixMode(GL_MODELVIEW);
    glRotated(3.0 * spinAngle, spinAxis[0], spinAxis[1], spinAxis[2]);
    updateGL();
}

void CglView::wheelEvent(QWheelEvent* e)
{
    if (mode & MODE_SELECT)
        return;
    const QPoint delta = e->angleDelta();
    if (delta.y() == 0 && delta.x() != 0)
        return; // a horizontal wheel does nothing
    // Up turns zoom down by 0.9 (wider view), down turns it up by 1.1; a delta from −7 to 7
    // divides to 0 and takes 0.9.
    const double f = delta.y() / 8 >= 0 ? 0.9 : 1.1;
    zoom = std::max(zoom * f, 0.001);
    makeCurrent();
    setProjection();
    updateGL();
    e->accept();
}

// 0 picks the polygon, 1 the rectangle and 2 the lasso tool; any other value resets the current
// tool and returns without changing the mode.
void CglView::setSelectionMode(int kind)
{
    currentTool->reset();
    switch (kind) {
    case 0:
        currentTool = &polygonTool;
        break;
    case 1:
        currentTool = &rectangleTool;
        break;
    case 2:
        currentTool = &lassoTool;
        break;
    default:
        return;
    }
    // UniqueConnection keeps one connection when the same tool is chosen twice; stopSelection
    // disconnects it.
    connect(currentTool, &CMouseSelection::selectionFinished, this, &CglView::stopSelection,
        Qt::UniqueConnection);
    setMode(MODE_SELECT);
    logInfo("selectionMode angeschaltet");
    setMouseTracking(true);
    // Without automatic swaps no repaint swaps a new picture over the bands drawn into the front
    // buffer.
    setAutoBufferSwap(false);
    primeFrontBuffer();
}

void CglView::primeFrontBuffer()
{
    // The rubber bands go into the front buffer. Some drivers (Mesa's software rasteriser)
    // keep that buffer apart from the window and start it empty, so drawing into it would
    // blacken the view: it gets the current picture first, rendered afresh into the back
    // buffer (no swap now) and copied across.
    updateGL();
    makeCurrent();
    // The pushed bits restore the enable flags, the read and draw buffers and the raster position
    // changed below.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_LOGIC_OP);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_FRONT);
    // With identity matrices, (−1, −1) is the window's bottom-left pixel, so the copy lands one to
    // one.
    glRasterPos2d(-1.0, -1.0);
    glCopyPixels(0, 0, static_cast<GLsizei>(std::max(viewWidth, 1.0)),
        static_cast<GLsizei>(std::max(viewHeight, 1.0)), GL_COLOR);
    glFlush();
    glDrawBuffer(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void CglView::setPickingMode(bool on)
{
    if (on) {
        // A selection in progress is aborted first, so its tool is disconnected and the
        // buffers are swapped again.
        if (mode & MODE_SELECT) {
            currentTool->reset();
            stopSelection(true, false);
        }
        setMode(MODE_PICK);
        pickingActive = true;
        logInfo("pickingMode angeschaltet");
    } else {
        setMode(MODE_NAVIGATE);
        pickingActive = false;
        logInfo("pickingMode ausgeschaltet");
    }
}

void CglView::drawSelectionOverlay()
{
    // The band goes straight into the front buffer: after a swap the back buffer is undefined,
    // so it cannot be drawn between two swaps. XOR lets each tool erase its previous band.
    makeCurrent();
    glDrawBuffer(GL_FRONT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, viewWidth, 0, viewHeight);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor4f(1, 1, 1, 1);
    // Pattern 0x5555 lights every other pixel; white under XOR inverts what lies below.
    glLineStipple(1, 0x5555);
    glLineWidth(1.5f);
    glEnable(GL_LINE_STIPPLE);
    currentTool->drawOverlay();
    glLineWidth(1.0f);
    glDisable(GL_COLOR_LOGIC_OP);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LINE_STIPPLE);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glFlush();
    glDrawBuffer(GL_BACK);
}

void CglView::stopSelection(bool abort, bool deselect)
{
    disconnect(currentTool, &CMouseSelection::selectionFinished, this, &CglView::stopSelection);
    setMode(MODE_NAVIGATE);
    Clog(ClogDefs::LT_INFO, 200) << "stopSelection (abort   =" << (abort ? 1 : 0) << ")";
    Clog(ClogDefs::LT_INFO, 200) << "stopSelection (deselect=" << (deselect ? 1 : 0) << ")";
    setMouseTracking(false);
    setAutoBufferSwap(true);
    // An abort applies nothing unless picking is active, which only records the first polygon
    // point as pick position.
    if (!abort)
        selectionDone = true;
    if (selectionDone || pickingActive) {
        guarded([&]() {
            makeCurrent();
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            scene.draw();
            if (selectionDone) {
                // The scene is drawn in the current context first, then the tool's outline
                // selects, or deselects when deselect is true.
                scene.selectionPolygon = currentTool->polygon;
                scene.applySelection(scene.selectionPolygon, !deselect);
            } else if (pickingActive && scene.selectionPolygon.size() > 0) {
                scene.setPickPos(scene.selectionPolygon.points().front());
            }
            glPopMatrix();
        });
    }
    scene.selectionPolygon.clear();
    recountSelected();
    emit selectionFinished();
    if (pickingActive)
        emit pickingFinished();
    updateGL();
    // Both flags are cleared last so the next pick or selection starts afresh.
    pickingActive = false;
    selectionDone = false;
}

void CglView::clearSelection()
{
    // A failure is logged by guarded; the count and the signal still follow.
    guarded([this]() { scene.clearSelection(); });
    recountSelected();
    emit selectionFinished();
}

void CglView::reverseSelection()
{
    guarded([this]() { scene.reverseSelection(); });
    recountSelected();
    emit selectionFinished();
}

void CglView::keyPressEvent(QKeyEvent* e)
{
    // Any key but Delete and Control aborts a selection and returns to navigation; Escape also
    // prints a line first.
    switch (e->key()) {
    case Qt::Key_Escape:
        std::printf("glView::ESC pressed\n");
        std::fflush(stdout);
        [[fallthrough]];
    default:
        if (mode & MODE_SELECT) {
            currentTool->reset();
            stopSelection(true, false);
        }
        if (mode != MODE_NAVIGATE)
            setMode(MODE_NAVIGATE);
        break;
    case Qt::Key_Delete:
        guarded([this]() {
            // Deletes the selected objects, then clears the selection and recomputes the bounding
            // box.
            scene.deleteSelection();
            scene.clearSelection();
            scene.updateBoundingBox();
        });
        recountSelected();
        emit selectionFinished();
        updateGL();
        break;
    case Qt::Key_Control:
        break;
    }
}

void CglView::resizeEvent(QResizeEvent* e)
{
    // The selection is aborted before the resize, so its bands and buffer settings end with it.
    if (mode & MODE_SELECT)
        stopSelection(true, false);
    QGLWidget::resizeEvent(e);
}

void CglView::focusOutEvent(QFocusEvent*)
{
    // Losing focus aborts a pick or selection, so no band is left half drawn.
    if (mode & (MODE_PICK | MODE_SELECT))
        stopSelection(true, false);
    if (mode != MODE_NAVIGATE)
        setMode(MODE_NAVIGATE);
}

void CglView::recountSelected()
{
    // Only objects flagged as selected count; null entries are skipped.
    std::size_t sum = 0;
    for (const CglObjectBase* obj : scene.objects)
        if (obj && (obj->state & CglObjectBase::STATE_SELECTED))
            sum += obj->selectedCount;
    m_selectedPoints = sum;
}

// Errors of CthrowBase are reported through getExtErrStr(true), others as an unknown error; none
// leaves into Qt's event loop.
void CglView::guarded(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CthrowBase& e) {
        e.getExtErrStr(true);
    } catch (...) {
        Clog(ClogDefs::LT_ERROR, 400) << "Unbekannter Fehler!!";
    }
}
