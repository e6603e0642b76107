#include "glTestSupport.h"

#include <QApplication>
#include <QTest>
#include <clocale>
#include <ostream>

#include <gtest/gtest.h>

namespace {

// The one QApplication of the program, alive while the tests run.
class CqtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "talvor3d_gl_tests";
        static char* argv[] = { name, nullptr };
        // Mouse pixels and viewport pixels must agree.
        QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
        m_app = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new CqtEnvironment);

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
