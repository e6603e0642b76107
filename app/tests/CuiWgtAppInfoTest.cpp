/*
 * Checks the info dialog's form: its names, texts, close button, embedded image and fixed-size
 * layout. It also checks that clicking the close button ends exec, and that every image resource
 * the application names loads at its expected size.
 */
#include "CuiWgtAppInfo.h"

#include "appResources.h"

#include <QApplication>
#include <QBitmap>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(CuiWgtAppInfo, ShowsTheFormAndClosesWithSchliessen)
{
    QWidget parent;
    CuiWgtAppInfo box(&parent, Qt::Tool);
    EXPECT_EQ(box.objectName(), QStringLiteral("QuiWgtAppInfo"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Info zu"));
    EXPECT_EQ(box.labelVersionInfo->text(), QStringLiteral("Version Info"));
    EXPECT_EQ(box.labelVersionInfo->alignment(), Qt::AlignCenter);
    EXPECT_EQ(box.btnClose->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(box.btnClose->minimumWidth(), 100);
    EXPECT_EQ(box.btnClose->maximumWidth(), 100);
    EXPECT_EQ(box.btnClose->layoutDirection(), Qt::RightToLeft);
    // Taken by value, so the check does not depend on a pointer held by the label.
    const QPixmap image = box.labelImage->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 540);
    EXPECT_EQ(box.gridLayout->sizeConstraint(), QLayout::SetFixedSize);

    // "Schließen" ends exec.
    QTimer::singleShot(0, [&box]() { QTest::mouseClick(box.btnClose, Qt::LeftButton); });
    // Blocks until the click, queued by the zero timer, runs inside the dialog's own event loop
    // and closes it.
    box.exec();
    EXPECT_FALSE(box.isVisible());
}

TEST(CuiWgtAppInfo, KeepsAFixedSizeGivenByItsLayout)
{
    CuiWgtAppInfo box(nullptr, Qt::Tool);
    box.show();
    QApplication::processEvents();
    const QSize size = box.size();
    // Three lines of text and a larger resize would change a free layout; under SetFixedSize both
    // are overridden, so minimum, maximum and actual size stay equal.
    box.labelVersionInfo->setText(QStringLiteral("eine Zeile\nzweite Zeile\ndritte Zeile"));
    box.resize(size.width() + 200, size.height() + 200);
    QApplication::processEvents();
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_EQ(box.size(), box.minimumSize());
}

// Every image that the forms, the object tree and the main window name is embedded.
TEST(appResources, EveryNamedImageLoads)
{
    // Registers the embedded resources before any ":/" path is loaded.
    initAppResources();
    const char* const names[] = { "icon_app", "icon_app_gray", "icon_view_eye", "icon_view_eye2",
        "icon_delete", "icon_color", "icon_plane", "icon_cylinder", "icon_sphere", "icon_cone",
        "icon_circle", "icon_line", "icon_open", "icon_exit", "icon_tool", "icon_select",
        "icon_save", "icon_polygon", "icon_objTree", "icon_new", "icon_question", "icon_view_proj",
        "icon_view_ortho", "icon_view_front", "icon_view_back", "icon_view_top", "icon_view_bottom",
        "icon_view_left", "icon_view_right", "icon_polygon2", "icon_camera", "icon_polygon3",
        "icon_view_reset" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A missing resource gives a null pixmap of size 0×0, so the size check also catches
        // absent names.
        const QPixmap pixmap(QStringLiteral(":/new/prefix1/%1.png").arg(QLatin1String(name)));
        EXPECT_EQ(pixmap.size(), QSize(32, 32));
    }
    const QPixmap splash(QStringLiteral(":/new/prefix1/image_splash.png"));
    EXPECT_GE(splash.width(), 540);
    EXPECT_TRUE(splash.hasAlphaChannel());
    // A non-null mask shows that the alpha channel has transparent parts.
    EXPECT_FALSE(splash.mask().isNull());
    const QImage bar(QStringLiteral(":/new/prefix1/img_colorBar.png"));
    EXPECT_EQ(bar.size(), QSize(500, 200));
}
