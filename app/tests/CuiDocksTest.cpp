// The six algorithm docks, each built from its form on the dock base.
#include "CuiWgtDistance.h"
#include "CuiWgtFit.h"
#include "CuiWgtRegionDetect.h"
#include "CuiWgtRegistration.h"
#include "CuiWgtSmoothing.h"
#include "CuiWgtThinning.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Names QObject's protected receiver count publicly (used through a member pointer).
class TpeekButton : public QToolButton
{
public:
    using QObject::receivers;
};

// One widget of a form: its name, the text (label, line edit, button) or title (group box) and
// the tool tip; a null text or tool tip is not checked.
struct Twidget
{
    // Object name used with findChild.
    const char* name;
    const char* text;
    const char* toolTip = nullptr;
};

// Group boxes give their title; other widgets give their "text" property, which for a line edit is
// its contents.
QString textOf(const QObject* w)
{
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    return w->property("text").toString();
}

struct Tdock
{
    const char* title; // shown title
    // Creates a new parentless dock on each call; the test hands it to a main window, which owns
    // and deletes it.
    std::function<CuiDockWgt*()> make;
    // Widgets that must exist in the dock, with their texts and tool tips where given.
    std::vector<Twidget> widgets;
    // Line edits that must carry the radius validator: 0 to 1000000 with six decimals.
    std::vector<const char*> radiusFields;
    // (name, minimum, maximum, value) of every spin box
    struct Tspin
    {
        const char* name;
        int min, max, value;
    };
    std::vector<Tspin> spins;
    // check boxes and their initial state
    std::vector<std::pair<const char*, bool>> checks;
};

const std::vector<Tdock>& docks()
{
    // Built once on first use, six docks in all. For the distance and fit docks the expected shown
    // title differs from the string passed to the constructor, so the shown title is not taken
    // from that argument.
    static const std::vector<Tdock> s_docks = {
        { "Registrierung", [] { return new CuiWgtRegistration(QStringLiteral("Registrierung")); },
            { { "groupBox_4", "Daten" }, { "labelStatic", "n.a." }, { "labelDynamic", "n.a." },
                { "groupBox", "Initialisierung" }, { "label_2", "Suchradius", "0=auto" },
                { "label_10", "Mittelpunkte verschieben" },
                { "lineEditRadius", "0.0", "Suchradius (0=auto)" }, { "checkBoxCOG", "" },
                { "groupBox_2", "Parameter" }, { "label_3", "Toleranz" },
                { "lineEditTolerance", "0.0", "" }, { "label", "max. Iterationen" },
                { "label_9", "Punktanzahl" }, { "spinBoxSamples", nullptr, "0=all" },
                { "label_11", "nutze Rotation" }, { "label_12", "nutze Translation" },
                { "label_13", "nutze Skalierung" }, { "groupBox_3", "Ergebnis" },
                { "label_6", "Iterationen" }, { "labelIt", "n.a." }, { "label_4", "Paare" },
                { "labelPairs", "n.a." }, { "label_8", "mittlere Abw." }, { "labelMDev", "n.a." },
                { "label_15", "min. Abw." }, { "labelMnDev", "n.a." }, { "label_14", "max. Abw." },
                { "labelMxDev", "n.a." }, { "label_7", "StdAbw." }, { "labelSDev", "n.a." },
                { "label_5", "Dauer:" }, { "labelTime", "n.a." }, { "btnOK", "OK" } },
            { "lineEditRadius", "lineEditTolerance" },
            { { "spinBoxIterations", 1, 10000, 100 }, { "spinBoxSamples", 0, 10000000, 2000 } },
            { { "checkBoxCOG", false }, { "checkBoxR", true }, { "checkBoxT", true },
                { "checkBoxS", false } } },
        { "Abstandsbestimmung", [] { return new CuiWgtDistance(QStringLiteral("Abstände")); },
            { { "groupBox_4", "Daten" }, { "labelSrc", "n.a." }, { "labelDst", "n.a." },
                { "groupBox", "Parameter" }, { "label", "max. Abstand", "0=auto" },
                { "lineEditRadius", "0.0", "0=auto" }, { "groupBox_2", "Ergebnis" },
                { "label_2", "min:" }, { "labelMin", "n.a." }, { "label_3", "max:" },
                { "labelMax", "n.a." }, { "label_4", "Mittel:" }, { "labelMean", "n.a." },
                { "label_5", "StdAbw:" }, { "labelStdDev", "n.a." }, { "label_6", "Paare" },
                { "labelPairs", "n.a." }, { "label_7", "Dauer:" }, { "labelTime", "n.a." },
                { "label_9", "max." }, { "label_8", "min." }, { "label_colorBar", "" },
                { "btnOK", "OK" } },
            { "lineEditRadius" }, {}, {} },
        { "Glättung", [] { return new CuiWgtSmoothing(QStringLiteral("Glättung")); },
            { { "groupBox", "Parameter" }, { "label", "Radius", "" },
                { "lineEditRadius", "0.0", "Glättungsumkreis" }, { "groupBox_2", "Ergebnis" },
                { "label_5", "Dauer:" }, { "labelTime", "n.a." }, { "btnOK", "OK" } },
            { "lineEditRadius" }, {}, {} },
        { "Ausdünnung", [] { return new CuiWgtThinning(QStringLiteral("Ausdünnung")); },
            { { "groupBox", "Parameter" }, { "label", "Radius", "" },
                { "lineEditRadius", "0.0", "0=auto" }, { "label_2", "min. Nachbarn" },
                { "label_3", "Glättung" }, { "checkBoxSmooth", "" }, { "groupBox_2", "Ergebnis" },
                { "label_4", "Eingabepunkte:" }, { "labelPtsIn", "n.a." },
                { "label_5", "Ausgabepunkte:" }, { "labelPtsOut", "n.a" }, { "label_6", "Dauer:" },
                { "labelTime", "n.a." }, { "btnOK", "OK" } },
            { "lineEditRadius" }, { { "spinBoxNeighbors", 0, 9999, 0 } },
            { { "checkBoxSmooth", false } } },
        { "Regionenerkennung",
            [] { return new CuiWgtRegionDetect(QStringLiteral("Regionenerkennung")); },
            { { "groupBox", "Parameter" }, { "label", "Radius", "" },
                { "lineEditRadius", "0.0",
                    "Suchradius, entspricht Mindestabstand zwischen zwei Regionen" },
                { "groupBox_2", "Ergebnis" }, { "label_4", "Regionen:" },
                { "labelRegions", "n.a." }, { "label_5", "Dauer:" }, { "labelTime", "n.a." },
                { "btnOK", "OK" } },
            { "lineEditRadius" }, {}, {} },
        { "Geometrieapproximation",
            [] { return new CuiWgtFit(QStringLiteral("Geometrienapproximation")); },
            { { "groupBoxFunc", "Funktion" }, { "btnPlane", "...", "Ebene" },
                { "btnCylinder", "...", "Zylinder" }, { "btnSphere", "...", "Kugel" },
                { "btnCone", "...", "Kegel" }, { "btnCircle", "...", "Kreis" },
                { "btnLine", "...", "Gerade" }, { "groupBoxParam", "Parameter" },
                { "labelIt", "Max. Iterationen" },
                { "checkBoxWeighting", "Ausreißergewichtung anschalten" },
                { "groupBox_3", "Ergebnis" }, { "labelResult", "n.a." }, { "label_5", "Dauer:" },
                { "labelTime", "n.a." }, { "btnOK", "OK" } },
            {}, { { "spinBoxIt", 1, 1000, 100 } }, { { "checkBoxWeighting", false } } },
    };
    return s_docks;
}

} // namespace

TEST(CuiDocks, ShowExactlyTheirFormsWithTheDockBaseRules)
{
    // Each dock gets its own main window, which is destroyed together with the dock at the end of
    // the iteration.
    for (const Tdock& d : docks()) {
        SCOPED_TRACE(d.title);
        QMainWindow window;
        CuiDockWgt* dock = d.make();
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        window.show();
        EXPECT_EQ(dock->windowTitle(), QString::fromUtf8(d.title));
        // The 250-pixel width, close-only feature and right-only area are the same for every dock.
        EXPECT_EQ(dock->width(), 250);
        EXPECT_EQ(dock->features(), QDockWidget::DockWidgetClosable);
        EXPECT_EQ(dock->allowedAreas(), Qt::RightDockWidgetArea);
        // The form's content widget is the dock's widget.
        EXPECT_EQ(dock->widget()->objectName(), QStringLiteral("dockWidgetContents"));
        for (const Twidget& w : d.widgets) {
            SCOPED_TRACE(w.name);
            const auto* widget = dock->findChild<QWidget*>(QString::fromLatin1(w.name));
            // A missing widget ends the whole test here, because ASSERT returns from the test
            // body.
            ASSERT_NE(widget, nullptr);
            if (w.text) {
                EXPECT_EQ(textOf(widget), QString::fromUtf8(w.text));
            }
            if (w.toolTip) {
                EXPECT_EQ(widget->toolTip(), QString::fromUtf8(w.toolTip));
            }
        }
        for (const char* name : d.radiusFields) {
            SCOPED_TRACE(name);
            auto* edit = dock->findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(edit, nullptr);
            // The cast yields null if the validator is missing or of another kind.
            const auto* validator = qobject_cast<const QDoubleValidator*>(edit->validator());
            ASSERT_NE(validator, nullptr);
            EXPECT_EQ(validator->bottom(), 0.0);
            EXPECT_EQ(validator->top(), 1000000.0);
            EXPECT_EQ(validator->decimals(), 6);
            // The cursor starts at position 0, so the default "0.0" shows from its first
            // character.
            EXPECT_EQ(edit->cursorPosition(), 0);
            // Typed as the drivers read it: a decimal point; no negatives, no seventh decimal.
            edit->clear();
            // keyClicks types one character at a time, so the validator judges each keystroke. The
            // minus is refused because the bottom is 0, and the seventh decimal because decimals
            // is 6, which leaves 12.123456.
            QTest::keyClicks(edit, QStringLiteral("-12.1234567"));
            EXPECT_EQ(edit->text(), QStringLiteral("12.123456"));
        }
        for (const auto& s : d.spins) {
            SCOPED_TRACE(s.name);
            // Each listed spin box must exist with exactly this range and starting value.
            const auto* spin = dock->findChild<QSpinBox*>(QString::fromLatin1(s.name));
            ASSERT_NE(spin, nullptr);
            EXPECT_EQ(spin->minimum(), s.min);
            EXPECT_EQ(spin->maximum(), s.max);
            EXPECT_EQ(spin->value(), s.value);
        }
        for (const auto& c : d.checks) {
            SCOPED_TRACE(c.first);
            const auto* box = dock->findChild<QCheckBox*>(QString::fromLatin1(c.first));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isChecked(), c.second);
        }
    }
}

TEST(CuiDocks, RegistrationValidatorsBelongToTheirFields)
{
    CuiWgtRegistration dock(QStringLiteral("Registrierung"));
    // The validators are parented to their line edits, so they are deleted together with them.
    EXPECT_EQ(dock.lineEditRadius->validator()->parent(), dock.lineEditRadius);
    EXPECT_EQ(dock.lineEditTolerance->validator()->parent(), dock.lineEditTolerance);
    // The next widget that Tab reaches (labels and group boxes are in the chain, but take no
    // focus; a spin box's own line edit follows it).
    const auto next = [](QWidget* w) {
        // The do-while moves at least one step from the starting widget.
        do
            w = w->nextInFocusChain();
        // Keeps going past widgets that take no Tab focus and past the line edit inside a spin
        // box.
        while (!(w->focusPolicy() & Qt::TabFocus)
            || qobject_cast<QAbstractSpinBox*>(w->parentWidget()));
        return w;
    };
    // Expected Tab order through the registration dock's input widgets.
    const std::vector<QWidget*> order
        = { dock.lineEditRadius, dock.checkBoxCOG, dock.lineEditTolerance, dock.spinBoxIterations,
              dock.spinBoxSamples, dock.checkBoxR, dock.checkBoxT, dock.checkBoxS, dock.btnOK };
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(next(order[k]), order[k + 1]);
    }
}

TEST(CuiDocks, DistanceShowsTheColourBarFromBlueToRed)
{
    CuiWgtDistance dock(QStringLiteral("Abstände"));
    const QPixmap bar = dock.label_colorBar->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(bar.isNull());
    const QImage image = bar.toImage();
    // The bar image is 500×200. The middle row is sampled at both ends: blue at the left, red at
    // the right.
    ASSERT_EQ(image.size(), QSize(500, 200));
    EXPECT_EQ(QColor(image.pixel(0, 100)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(499, 100)), QColor(255, 0, 0));
    // Shown at most 250×30, with the label scaling the pixmap down.
    EXPECT_EQ(dock.label_colorBar->maximumSize(), QSize(250, 30));
    EXPECT_TRUE(dock.label_colorBar->hasScaledContents());
}

TEST(CuiDocks, FitButtonsChooseTheShapeOnceEachAndShowTheParametersForIterativeFits)
{
    QMainWindow window;
    auto* dock = new CuiWgtFit(QStringLiteral("Geometrienapproximation"));
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.show();
    // Before any click no shape is chosen and the parameter group is hidden.
    EXPECT_EQ(dock->fitType, 0);
    EXPECT_FALSE(dock->groupBoxParam->isVisible());
    // moc's cast by class name finds the form class as a base of the dock, at the same address as
    // a static_cast to it.
    EXPECT_EQ(
        dock->qt_metacast("Ui::QuiWgtFit"), static_cast<void*>(static_cast<Ui::QuiWgtFit*>(dock)));

    // A slot connected by name and again explicitly would run twice per click: each button's
    // clicked signal has exactly one receiver.
    struct Tcase
    {
        QToolButton* button;
        const char* slot;
        int type;
        bool parameters;
    };
    const std::vector<Tcase> cases = { { dock->btnCylinder, "on_btnCylinder_clicked()", 2, true },
        { dock->btnPlane, "on_btnPlane_clicked()", 1, false },
        { dock->btnSphere, "on_btnSphere_clicked()", 3, true },
        { dock->btnCircle, "on_btnCircle_clicked()", 5, false },
        { dock->btnCone, "on_btnCone_clicked()", 4, true },
        { dock->btnLine, "on_btnLine_clicked()", 6, false } };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.type);
        // The buttons are checkable and auto-exclusive, so checking one unchecks the others.
        EXPECT_TRUE(c.button->isCheckable());
        EXPECT_TRUE(c.button->autoExclusive());
        EXPECT_EQ(c.button->iconSize(), QSize(24, 24));
        EXPECT_EQ(c.button->minimumSize(), QSize(32, 32));
        EXPECT_FALSE(c.button->icon().isNull());
        // Through a pointer to QObject's member: the button is no TpeekButton to cast to.
        const auto receivers = &TpeekButton::receivers;
        // SIGNAL builds the signature string that receivers counts connections for.
        EXPECT_EQ((c.button->*receivers)(SIGNAL(clicked())), 1);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(dock->fitType, c.type);
        EXPECT_EQ(dock->groupBoxParam->isVisible(), c.parameters);
        // After each click exactly one of the six buttons is checked: the one just clicked.
        int checked = 0;
        for (const Tcase& o : cases)
            checked += o.button->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1);
        EXPECT_TRUE(c.button->isChecked());
    }
    // labelResult shows plain text on one line and takes focus; the result group is fixed at 120
    // pixels high.
    EXPECT_EQ(dock->labelResult->textFormat(), Qt::PlainText);
    EXPECT_FALSE(dock->labelResult->wordWrap());
    EXPECT_EQ(dock->labelResult->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(dock->groupBox_3->minimumHeight(), 120);
    EXPECT_EQ(dock->groupBox_3->maximumHeight(), 120);
}

TEST(CuiDocks, FitIterationsAcceptOneToThousand)
{
    CuiWgtFit dock(QStringLiteral("Geometrienapproximation"));
    struct Tcase
    {
        int set, expected;
    };
    // Values outside 1..1000 clamp to the nearest bound: 0 gives 1 and 1001 gives 1000.
    for (const Tcase& c :
        { Tcase { 0, 1 }, Tcase { 1, 1 }, Tcase { 1000, 1000 }, Tcase { 1001, 1000 } }) {
        SCOPED_TRACE(c.set);
        dock.spinBoxIt->setValue(c.set);
        EXPECT_EQ(dock.spinBoxIt->value(), c.expected);
    }
}
