// Widget tests without OpenGL run on Qt's offscreen platform: one QApplication per program,
// made by a GoogleTest environment.
#include <QApplication>
#include <clocale>

#include <gtest/gtest.h>

namespace {

class CqtOffscreenEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "talvor3d_ui_tests";
        static char* argv[] = { name, nullptr };
        qputenv("QT_QPA_PLATFORM", "offscreen");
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

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new CqtOffscreenEnvironment);

} // namespace
