#pragma once

// The one QApplication of a Qt test program, alive while its tests run: a GoogleTest
// environment, registered once per program (glTestSupport.cpp, uiTestSupport.cpp).

#include <QApplication>
#include <clocale>

#include <gtest/gtest.h>

class CqtTestEnvironment : public ::testing::Environment
{
public:
    // `platform`: a Qt platform plug-in to force ("offscreen"), or null for the default (the
    // X display that xvfb-run provides).
    explicit CqtTestEnvironment(const char* platform)
        : m_platform(platform)
    {
    }
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "talvor3d_qt_tests";
        static char* argv[] = { name, nullptr };
        if (m_platform)
            qputenv("QT_QPA_PLATFORM", m_platform);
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
    const char* m_platform;
    QApplication* m_app = nullptr;
};
