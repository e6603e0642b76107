// Built only with the sanitizers (app/CMakeLists.txt). The program draws through OpenGL and
// sets the decimal-comma locale, whose blocks left at exit lie in the OpenGL driver and in the C
// library's locale loader and are suppressed (cmake/lsan.supp), and it leaks one block of its
// own. CTest passes it only when its test passed (the pixel check too) and the leak check at
// exit reported exactly that block with its exit code (cmake/expectOwnLeak.cmake): a failed
// check, a suppression that hid a leak of ours, or a foreign leak that got through, turns it red.

#include "glTestSupport.h"
#include "testLocale.h"

#include <clocale>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

namespace {

// The size of the leaked block; app/CMakeLists.txt hands it to the check as LEAKED_BYTES.
constexpr std::size_t s_leakedBytes = 4242;

// The volatile stores keep the allocation, and no copy of the address stays behind.
void* volatile s_block = nullptr;

__attribute__((noinline)) void leakOwnBlock()
{
    s_block = new unsigned char[s_leakedBytes];
    s_block = nullptr;
}

} // namespace

TEST(SanitizerLeakProbe, LeaksOneBlockOfItsOwnAfterDrawingUnderTheDecimalComma)
{
    const testLocale::CdecimalComma german;
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, german.name()));
    std::setlocale(LC_NUMERIC, previous.c_str());

    TglWindow window;
    glColor3ub(0, 0, 0);
    glBegin(GL_POINTS);
    glVertex2d(TglWindow::centreOf(50, 100), TglWindow::centreOf(50, 100));
    glEnd();
    EXPECT_EQ((TglWindow::Tpixel { 0, 0, 0 }), window.pixel(50, 50));

    leakOwnBlock();
}
