#include "glTestSupport.h"

#include "qtTestEnvironment.h"

#include <QTest>
#include <ostream>

namespace {

// OpenGL needs a real display (never the offscreen platform): the default platform.
const auto* const s_environment
    = ::testing::AddGlobalTestEnvironment(new CqtTestEnvironment(nullptr));

} // namespace

TglWindow::TglWindow(int width, int height)
{
    setAutoBufferSwap(false);
    setFixedSize(width, height);
    show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    makeCurrent();
    resetView();
}

void TglWindow::resetView()
{
    makeCurrent();
    glViewport(0, 0, width(), height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_POINT_SMOOTH);
    glPointSize(1.0f);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<std::uint8_t> TglWindow::frame(GLenum buffer)
{
    makeCurrent();
    glFinish();
    std::vector<std::uint8_t> data(static_cast<std::size_t>(width()) * height() * 3);
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width(), height(), GL_RGB, GL_UNSIGNED_BYTE, data.data());
    return data;
}

TglWindow::Tpixel TglWindow::pixel(int x, int y, GLenum buffer)
{
    const auto data = frame(buffer);
    const std::size_t i = (static_cast<std::size_t>(y) * width() + x) * 3;
    return Tpixel { data[i], data[i + 1], data[i + 2] };
}

std::ostream& operator<<(std::ostream& os, const TglWindow::Tpixel& p)
{
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}
