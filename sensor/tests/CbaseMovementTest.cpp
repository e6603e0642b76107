/*
 * Tests the axis checks and names that motion drivers share through CbaseMovement, and the
 * parameter substitution in CthrowMovement's texts. The tests use a fake driver with three ports,
 * configured with named axes of given motion types. catchMovement turns a thrown CthrowMovement
 * into a plain record, so that table-driven cases can compare id, parameters, device name and
 * text.
 */
#include "CbaseMovement.h"

#include "testMotionDriver.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Motion types in these tests: 0 reads "linear", 1 "rotary" and 2 "invalid".
TaxisCfg axis(const std::string& name, int type)
{
    TaxisCfg cfg;
    cfg.AxisName = name;
    cfg.MotionType = type;
    return cfg;
}

struct Tcaught
{
    bool thrown = false;
    int id = 0;
    std::string name, text;
    std::vector<std::string> params;
};

// `thrown` stays false when the action returns normally, so callers must assert it before they
// trust the other fields.
Tcaught catchMovement(const std::function<void()>& action)
{
    Tcaught result;
    try {
        action();
    } catch (const CthrowMovement& ex) {
        result.thrown = true;
        result.id = ex.getError();
        result.name = ex.getName();
        result.text = ex.getErrStr(false);
        result.params = ex.getParameter();
    }
    return result;
}

} // namespace

TEST(CbaseMovement, AxisChecksThrowTheSharedErrors)
{
    // Three ports, so valid indices are 0 to 2. Only port 0 gets an axis connected, which leaves 1
    // and 2 unconnected.
    TfakeMotionDriver driver(3);
    driver.setConfiguredAxes({ axis("X", 0) });
    driver.connectAxis(0, "X");

    struct Tcase
    {
        const char* what;
        std::function<void()> call;
        int id;
        std::vector<std::string> params;
    };
    // Id 31 is an index outside [0, count) and carries the index and the count. Id 32 is a port in
    // range with no axis and carries only the index. Reading names follows the same checks as
    // checkAxis().
    const Tcase cases[] = {
        { "checkAxis(-1)", [&] { driver.checkAxis(-1); }, 31, { "-1", "3" } },
        { "checkAxis(count)", [&] { driver.checkAxis(3); }, 31, { "3", "3" } },
        { "checkAxis(unconnected)", [&] { driver.checkAxis(1); }, 32, { "1" } },
        { "isAxisConnected(count)", [&] { driver.isAxisConnected(3); }, 31, { "3", "3" } },
        { "getAxisName outside", [&] { driver.getAxisName(7); }, 31, { "7", "3" } },
        { "getTypeName unconnected", [&] { driver.getTypeName(2); }, 32, { "2" } },
        { "getUnitName unconnected", [&] { driver.getUnitName(2); }, 32, { "2" } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        const Tcaught caught = catchMovement(c.call);
        ASSERT_TRUE(caught.thrown);
        EXPECT_EQ(c.id, caught.id);
        EXPECT_EQ(c.params, caught.params);
        EXPECT_EQ("fakeMotion", caught.name);
    }
    // The parameters fill the text in order: lower bound 0, the index -1, the upper bound 3.
    EXPECT_EQ("Fehler, ungültige Portnummer: Untergrenze 0 Portnr. -1 Obergrenze 3 ",
        catchMovement([&] { driver.checkAxis(-1); }).text);
    EXPECT_EQ("Fehler, Achse ist nicht installiert Port: 1 ",
        catchMovement([&] { driver.checkAxis(1); }).text);

    EXPECT_FALSE(driver.isAxisConnected(1));
    EXPECT_TRUE(driver.isAxisConnected(0));
    EXPECT_NO_THROW(driver.checkAxis(0));
    EXPECT_EQ("X", driver.getAxisName(0));
}

TEST(CbaseMovement, TypeAndUnitNamesFollowTheMotionType)
{
    TfakeMotionDriver driver(3);
    driver.setConfiguredAxes({ axis("L", 0), axis("R", 1), axis("B", 2) });
    driver.connectAxis(0, "L");
    driver.connectAxis(1, "R");
    driver.connectAxis(2, "B");
    struct Tcase
    {
        int axis;
        const char* type;
        const char* unit;
    };
    // An unknown motion type gives "invalid" for both the type and the unit rather than throwing.
    for (const Tcase& c : { Tcase { 0, "linear", "mm" }, Tcase { 1, "rotary", "\xC2\xB0" },
             Tcase { 2, "invalid", "invalid" } }) {
        SCOPED_TRACE(c.axis);
        EXPECT_EQ(c.type, driver.getTypeName(c.axis));
        EXPECT_EQ(c.unit, driver.getUnitName(c.axis));
    }
    EXPECT_EQ(CdeviceDefs::DEV_AXIS, driver.dvClassType());
}

TEST(CthrowMovement, TextsFillTheirParameters)
{
    struct Tcase
    {
        int id;
        std::vector<std::string> params;
        const char* text;
    };
    // Each parameter is streamed into its placeholder in order. Id 27 takes five, and id 29 takes
    // none. The trailing blanks come from the table's texts.
    const Tcase cases[] = {
        { 24, { "9" }, "Zugriff auf einen ungültigen Port (9)" },
        { 26, { "1.5", "2" }, "Fehler, ungültiger Wert 1.5, Port: 2  " },
        { 27, { "Weg", "1", "0", "7", "5" },
            "Fehler, Weg nicht im gültigen Bereich Port: 1 : UnterGrenze= 0 Wert= 7 OberGrenze= "
            "5" },
        { 29, {}, "Fehler, Controller nicht initialisiert " },
        { 41, { "1", "x" }, "keine Ausführung möglich, Pause nicht aktiv  Port: 1 : x " },
        { 52, { "Z", "3" }, "Achse Z darf nicht an Port 3 betrieben werden!" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.id);
        CthrowMovement ex(c.id, std::string());
        for (const std::string& p : c.params)
            ex << p;
        EXPECT_EQ(c.text, ex.getErrStr(false));
    }
}
