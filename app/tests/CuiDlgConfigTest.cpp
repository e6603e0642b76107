/*
 * Tests the settings dialog: its defaults, the point-size spin box and check box that emit
 * configChanged, the OK button that emits and closes, and the colour buttons that open a colour
 * dialog. Colours are stored as three doubles in 0..1 and shown as the window colour of a frame
 * swatch. A modal colour dialog is answered by a zero-delay timer queued before the click that
 * opens it.
 */
#include "CuiDlgConfig.h"

#include <QApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <vector>

#include <gtest/gtest.h>

namespace {

QColor swatch(const QFrame* frame)
{
    // The swatch colour is the Window role of the frame's palette.
    return frame->palette().color(QPalette::Window);
}

// Answers the colour dialog that the next action opens: accepted with `colour`, or cancelled.
void answerColourDialog(bool accept, QColor colour)
{
    // The zero-delay timer fires inside the modal dialog's own event loop, after the click has
    // opened it. The dialog must open at white, whatever colour is stored.
    QTimer::singleShot(0, [accept, colour]() {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->currentColor(), QColor(Qt::white));
        dialog->setCurrentColor(colour);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

} // namespace

TEST(CuiDlgConfig, StartsWithTheDefaults)
{
    QWidget parent;
    CuiDlgConfig dialog(&parent);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog.parentWidget(), &parent);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(dialog.colorFG[k], 0.9);
        EXPECT_EQ(dialog.colorBG[k], 0.5);
    }
    EXPECT_EQ(dialog.ptSize, 1.0);
    EXPECT_EQ(dialog.spinBoxPtSz->value(), 1.0);
    EXPECT_EQ(dialog.spinBoxPtSz->text(), QStringLiteral("1.00"));
    EXPECT_FALSE(dialog.checkBoxCS->isChecked());
    // 0.9 × 255 = 229.5 shows as 229, and 0.5 × 255 = 127.5 shows as 127.
    EXPECT_EQ(swatch(dialog.frameFG), QColor(229, 229, 229));
    EXPECT_EQ(swatch(dialog.frameBG), QColor(127, 127, 127));
    EXPECT_EQ(dialog.label->text(), QStringLiteral("Punktgröße"));
    EXPECT_EQ(dialog.label_2->text(), QStringLiteral("Hintergrund"));
    EXPECT_EQ(dialog.checkBoxCS->text(), QStringLiteral("Koordinatensystem anzeigen"));
    EXPECT_EQ(dialog.groupBoxRenderer->title(), QStringLiteral("Renderer"));
}

TEST(CuiDlgConfig, EveryPointSizeStepEmitsOnceWithTheSizeAlreadySet)
{
    CuiDlgConfig dialog(nullptr);
    std::vector<double> seen;
    // The slot reads ptSize, so each emission must come after the member has been updated.
    QObject::connect(
        &dialog, &CuiDlgConfig::configChanged, [&]() { seen.push_back(dialog.ptSize); });
    EXPECT_EQ(dialog.spinBoxPtSz->minimum(), 1.0);
    EXPECT_EQ(dialog.spinBoxPtSz->maximum(), 10.0);
    // Steps are 0.25: 1 → 1.25 → 1.5. Setting 12 clamps to the maximum 10 and emits; stepping up
    // at 10 changes nothing and emits nothing; setting 0.5 clamps to the minimum 1 and emits.
    dialog.spinBoxPtSz->stepUp();
    dialog.spinBoxPtSz->stepUp();
    dialog.spinBoxPtSz->setValue(12.0);
    dialog.spinBoxPtSz->stepUp();
    dialog.spinBoxPtSz->setValue(0.5);
    EXPECT_EQ(seen, (std::vector<double> { 1.25, 1.5, 10.0, 1.0 }));
}

TEST(CuiDlgConfig, TickingTheBoxAndOkEmitAndOkCloses)
{
    CuiDlgConfig dialog(nullptr);
    QSignalSpy spy(&dialog, &CuiDlgConfig::configChanged);
    dialog.checkBoxCS->setChecked(true);
    dialog.checkBoxCS->setChecked(false);
    EXPECT_EQ(spy.count(), 2);
    dialog.show();
    ASSERT_TRUE(dialog.isVisible());
    // OK emits once more and hides the dialog.
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(CuiDlgConfig, ColourDialogsSetTheColourAndCancelChangesNothing)
{
    struct Tcase
    {
        bool foreground;
        bool accept;
    };
    for (const Tcase& c : { Tcase { true, true }, Tcase { false, true }, Tcase { true, false },
             Tcase { false, false } }) {
        // The trace reads 11, 1, 10 and 0 for the foreground and accept pairs.
        SCOPED_TRACE(c.foreground * 10 + c.accept);
        CuiDlgConfig dialog(nullptr);
        QSignalSpy spy(&dialog, &CuiDlgConfig::configChanged);
        // Red (255, 0, 0) is stored as 1, 0, 0.
        answerColourDialog(c.accept, Qt::red);
        QTest::mouseClick(c.foreground ? dialog.toolBtnFG : dialog.toolBtnBG, Qt::LeftButton);
        const double* changed = c.foreground ? dialog.colorFG : dialog.colorBG;
        const double* other = c.foreground ? dialog.colorBG : dialog.colorFG;
        const double old = c.foreground ? 0.9 : 0.5;
        const QFrame* frame = c.foreground ? dialog.frameFG : dialog.frameBG;
        if (c.accept) {
            EXPECT_EQ(changed[0], 1.0);
            EXPECT_EQ(changed[1], 0.0);
            EXPECT_EQ(changed[2], 0.0);
            EXPECT_EQ(swatch(frame), QColor(255, 0, 0));
            EXPECT_EQ(spy.count(), 1);
        } else {
            // On cancel the stored components keep their default, and the swatch does not show red
            // although the dialog's current colour was set to it.
            EXPECT_EQ(changed[0], old);
            EXPECT_EQ(changed[2], old);
            EXPECT_NE(swatch(frame), QColor(255, 0, 0));
            EXPECT_EQ(spy.count(), 0);
        }
        // The other colour is never touched.
        EXPECT_EQ(other[0], c.foreground ? 0.5 : 0.9);
    }
}
