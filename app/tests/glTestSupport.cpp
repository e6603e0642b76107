#include "glTestSupport.h"

#include "platform/PmoduleLoader.h"
#include "qtTestEnvironment.h"

#include <QTest>
#include <ostream>

namespace {

// Mesa's GLX vendor library and its driver (Debian's gallium driver, "swrast_dri.so" under
// Xvfb, whose soname this is). They free the driver when the application closes its display,
// before the leak check at exit, which then cannot name the driver's frames.
const char* const s_glDriverModules[] = { "libGLX_mesa.so.0", "libgallium_dri.so" };

// The Qt environment on the default platform, since OpenGL needs a real display (never the
// offscreen platform). Before the application goes, the OpenGL driver's modules that the tests
// loaded are kept loaded until the process ends, so that the sanitizer build's leak check
// names them and its suppressions (cmake/lsan.supp) can skip the driver's own blocks by module.
class CglTestEnvironment : public CqtTestEnvironment
{
public:
    CglTestEnvironment()
        : CqtTestEnvironment(nullptr)
    {
    }
    void TearDown() override
    {
        for (const char* module : s_glDriverModules)
            platform::moduleKeepLoaded(module);
        CqtTestEnvironment::TearDown();
    }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new CglTestEnvironment);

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
