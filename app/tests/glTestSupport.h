#pragma once

// OpenGL tests: a real window under Xvfb with Mesa's OpenGL (never Qt's offscreen platform,
// which has no OpenGL). One QApplication per test program, made by a GoogleTest environment
// (glTestSupport.cpp); each test makes a window of its own with `TglWindow`.

#include <GL/gl.h>
#include <QGLWidget>
#include <cstdint>
#include <vector>

// A shown OpenGL window whose context is current after construction, with a viewport over the
// whole window, an orthographic projection of half size 1 (near −10, far 10) and an identity
// model-view matrix. Tests draw directly into the back buffer and read it back before any swap.
class TglWindow : public QGLWidget
{
public:
    explicit TglWindow(int width = 100, int height = 100);

    // Sets the viewport, the projection and the model-view matrix as described above, clears
    // to white and sets point size 1 without smoothing.
    void resetView();
    // The colour of window pixel (x, y) (origin at the lower left) of the given buffer.
    struct Tpixel
    {
        int r, g, b;
        bool operator==(const Tpixel& o) const { return r == o.r && g == o.g && b == o.b; }
    };
    Tpixel pixel(int x, int y, GLenum buffer = GL_BACK);
    // The whole buffer, rows from the bottom, RGB.
    std::vector<std::uint8_t> frame(GLenum buffer = GL_BACK);

    // The object coordinate that the projection set by `resetView` puts at the centre of
    // pixel p along an axis of `size` pixels.
    static double centreOf(int p, int size) { return (p + 0.5) * 2.0 / size - 1.0; }

protected:
    void initializeGL() override { }
    void resizeGL(int, int) override { }
    void paintGL() override { }
};

std::ostream& operator<<(std::ostream& os, const TglWindow::Tpixel& p);
