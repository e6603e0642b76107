// The library's three exception classes: CthrowMath, CthrowSpline and Ccorrelationthrow.
#include "CthrowMath.h"

#include "Ccorrelationthrow.h"
#include "CthrowSpline.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

using math::Ccorrelationthrow;
using math::CthrowMath;
using math::CthrowSpline;

namespace {

// Prefix of the text that an exception gives for an id found in no table. The id follows in
// parentheses, so CthrowMath with its 12 rows gives this prefix plus "(36)" for id 36.
const std::string kNoKey = "Der Schlüssel kann keinem Übersetzungstext zugeordnet werden. ";

// One expected record: the error id, its translation key, and the default text with %0, %1 …
// placeholders.
struct Trow
{
    int id;
    const char* key;
    const char* text;
};

// The tables as the system's translators expect them.
const Trow kMath[] = {
    { 24, "CthrowMath::ERR_MATH_FUNCNOTIMPL", "Funktion ist nicht implementiert." },
    { 25, "CthrowMath::ERR_MATH_INVALID_ARGUMENT", "Ungültiges Argument wurde übergeben." },
    { 26, "CthrowMath::ERR_MATH_ROUND_PREC", "Precision %0 for rounding out of range ([%1,%2])." },
    { 27, "CthrowMath::ERR_TRANS_INV_MATRIX",
        "Übergebene Matrix ist keine gültige Transformationsmatrix." },
    { 28, "CthrowMath::ERR_MATRIX_DIMS",
        "Dimensionen der übergebene Matrix sind ungültig (m:%0,n:%1). Erwartet wird eine 3x3- "
        "oder 4x4-Matrix." },
    { 29, "CthrowMath::ERR_MATRIX_NOTSQUARE", "Es wude keine Quadratische Matrix übergeben." },
    { 30, "CthrowMath::ERR_MATRIX_NOTORTHOGONAL", "Matrix ist nicht orthogonal." },
    { 31, "CthrowMath::ERR_SOLVE_NOTSOLVABLE", "Gleichungssystem kann nicht berechnet werden." },
    { 32, "CthrowMath::ERR_SOLVE_MATRIXSINGULAR", "Übergebene Matrix ist singulär." },
    { 33, "CthrowMath::ERR_PRIMEXT_AOI_POLYINDEX",
        "Polygonindex %0 des Aoi ungueltig. (min: %1, max: %2)" },
    { 34, "CthrowMath::ERR_PRIMEXT_AOI_POINTINDEX",
        "Punktindex %0 des Polygons ungueltig. (min: %1, max: %2)" },
    { 35, "CthrowMath::ERR_PRIMEXT_AOI_INVALID", "AOI ist ungültig." },
};

// Listed in id order, which differs from the stored order of CthrowSpline::errStr. The record test
// looks each id up, so only the count and the contents must match.
const Trow kSpline[] = {
    { 24, "CthrowSpline::ERR_FUNCNOTIMPL", "Funktion ist nicht implementiert." },
    { 25, "CthrowSpline::ERR_INVALID_ARGUMENT", "Ungueltiges Argument wurde übergeben." },
    { 26, "CthrowSpline::ERR_INVALID_CTRLPTS", "Zu wenig Kontrollpunkte." },
    { 27, "CthrowSpline::ERR_INVALID_FITCTRLPTS",
        "Anzahl Kontrollpunkte groesser als Anzahl Mess-Punkte." },
    { 28, "CthrowSpline::ERR_INVALID_CTRLWGHT", "Anzahl Kontrollpunkte und Gewichte ungleich." },
    { 29, "CthrowSpline::ERR_INVALID_DATA", "Daten sind fehlerhaft." },
    { 30, "CthrowSpline::ERR_INVALID_RATSUM", "Fehler beim Gewichten der Basisfunktionen." },
    { 31, "CthrowSpline::ERR_INVALID_ARRAY", "Uebergebenes Vektorfeld ist inkonsistent." },
    { 32, "CthrowSpline::ERR_INVALID_DIVISION", "Division durch 0 aufgetreten." },
    { 33, "CthrowSpline::ERR_INVALID_ORDER",
        "Die Mindestordnung der Kurve/Flaeche ist kleiner 2." },
};

// Ccorrelationthrow's keys carry the CthrowMath prefix, which
// SharesItsTranslationKeysWithTheMatrixExceptions relies on.
const Trow kCorrelation[] = {
    { 24, "CthrowMath::ERR_SIZE_MISMATCH",
        "Korrelation nur zwischen Vektoren gleicher Größe berechenbar (%0 != %1)." },
    { 25, "CthrowMath::ERR_TEMPLATE_EMPTY", "Korrelationsinitialisierung mit leeren Daten." },
};

using Tmake = std::function<std::unique_ptr<CthrowBase>(int)>;

// Returns a factory that builds an X from an id with std::c_empty as its second argument. The
// result is typed as CthrowBase, so one loop can handle all three classes.
template <class X> Tmake maker()
{
    return [](int id) { return std::make_unique<X>(id, std::c_empty); };
}

// Ties a class to its factory, its expected rows, and its own errStr table, which ends in a record
// whose key is null.
struct Tclass
{
    const char* name;
    Tmake make;
    const Trow* rows;
    std::size_t count;
    const CbaseTransl::TtabTransl* table;
};

const Tclass kClasses[] = {
    { "CthrowMath", maker<CthrowMath>(), kMath, std::size(kMath), CthrowMath::errStr },
    { "CthrowSpline", maker<CthrowSpline>(), kSpline, std::size(kSpline), CthrowSpline::errStr },
    { "Ccorrelationthrow", maker<Ccorrelationthrow>(), kCorrelation, std::size(kCorrelation),
        Ccorrelationthrow::errStr },
};

// Throws a clone of `ex` through throw_this() and checks that a handler for the exact class
// catches it with id and parameters intact.
template <class X> void expectCloneRethrownAs(const X& ex)
{
    // clone is called through the base reference so that the virtual copy is what gets tested. The
    // unique_ptr owns the result.
    std::unique_ptr<CthrowBase> clone(static_cast<const CthrowBase&>(ex).clone());
    EXPECT_EQ(typeid(X), typeid(*clone));
    try {
        // If throw_this threw a plain CthrowBase, it would miss the X handler and fall into catch
        // (...), reaching the failure below.
        clone->throw_this();
    } catch (const X& caught) {
        EXPECT_EQ(typeid(X), typeid(caught));
        EXPECT_EQ(ex.getError(), caught.getError());
        EXPECT_EQ(ex.getParameter(), caught.getParameter());
        return;
    } catch (...) {
    }
    ADD_FAILURE() << "throw_this did not throw " << typeid(X).name();
}

} // namespace

TEST(CthrowMath, EveryTableRecordHasItsKeyAndText)
{
    for (const Tclass& c : kClasses) {
        SCOPED_TRACE(c.name);
        std::size_t stored = 0;
        // Counts the errStr records up to the end marker, whose key is null. The marker's id must
        // be 0 and its text null too.
        while (c.table[stored].key)
            ++stored;
        EXPECT_EQ(c.count, stored);
        EXPECT_EQ(0, c.table[stored].id);
        EXPECT_EQ(nullptr, c.table[stored].text);
        for (std::size_t k = 0; k < c.count; ++k) {
            const Trow& row = c.rows[k];
            SCOPED_TRACE(row.key);
            // Each id goes through the factory, the id2tab lookup, the string conversion and
            // what(). With no parameters, texts containing %0 come back exactly as stored.
            const std::unique_ptr<CthrowBase> ex = c.make(row.id);
            EXPECT_EQ(row.id, ex->getError());
            EXPECT_STREQ(row.key, ex->id2tab(row.id).key);
            EXPECT_EQ(row.text, static_cast<std::string>(*ex));
            EXPECT_EQ(row.text, std::string(ex->what()));
        }
    }
}

TEST(CthrowSpline, TableKeepsItsStoredOrder)
{
    // errStr holds 30 and 31 before 29. This fixes that stored order, so any reordering shows up
    // here.
    const int order[] = { 24, 25, 26, 27, 28, 30, 31, 29, 32, 33 };
    for (std::size_t k = 0; k < std::size(order); ++k)
        EXPECT_EQ(order[k], CthrowSpline::errStr[k].id);
}

TEST(CthrowMath, ParametersFillThePlaceholdersInOrder)
{
    CthrowMath dims(CthrowMath::ERR_MATRIX_DIMS, std::c_empty);
    // Parameters are appended in order with <<. A C string and a std::string fill %0 and %1 alike.
    dims << "4" << std::string("2");
    EXPECT_EQ("Dimensionen der übergebene Matrix sind ungültig (m:4,n:2). Erwartet wird eine "
              "3x3- oder 4x4-Matrix.",
        static_cast<std::string>(dims));

    CthrowMath aoi(CthrowMath::ERR_PRIMEXT_AOI_POLYINDEX, std::c_empty);
    // Integers are written as decimal text: 7, 0 and 3 fill %0, %1 and %2.
    aoi << 7 << 0 << 3;
    EXPECT_EQ("Polygonindex 7 des Aoi ungueltig. (min: 0, max: 3)", static_cast<std::string>(aoi));

    Ccorrelationthrow sizes(Ccorrelationthrow::ERR_SIZE_MISMATCH, std::c_empty);
    sizes << 5 << 6;
    EXPECT_EQ("Korrelation nur zwischen Vektoren gleicher Größe berechenbar (5 != 6).",
        static_cast<std::string>(sizes));
}

TEST(CthrowMath, IdsOutsideTheOwnTableFallThroughToTheBaseTable)
{
    for (const Tclass& c : kClasses) {
        SCOPED_TRACE(c.name);
        // One past each class's last id: 24 + 12 = 36 for CthrowMath, 34 for CthrowSpline, 26 for
        // Ccorrelationthrow.
        const int unknown = int(24 + c.count);
        EXPECT_EQ(kNoKey + "(" + std::to_string(unknown) + ")",
            static_cast<std::string>(*c.make(unknown)));
        // CthrowBase::ERR_RANGE is in no subclass table, so the lookup falls back to the base
        // table for both the key and the text.
        const std::unique_ptr<CthrowBase> range = c.make(CthrowBase::ERR_RANGE);
        EXPECT_STREQ("CthrowBase::ERR_RANGE", range->id2tab(CthrowBase::ERR_RANGE).key);
        EXPECT_EQ("Wert ausserhalb des zulässigen Bereichs!", static_cast<std::string>(*range));
    }
    // Built directly rather than through the factory, the same fallback applies.
    EXPECT_EQ(kNoKey + "(34)", static_cast<std::string>(CthrowSpline(34, std::c_empty)));
}

TEST(Ccorrelationthrow, SharesItsTranslationKeysWithTheMatrixExceptions)
{
    // trClear removes inserted texts, so each conversion falls back to the table default. The
    // second call below restores that state for later tests.
    CthrowBase::trClear();
    // The text is inserted under the CthrowMath key, and the Ccorrelationthrow exception picks it
    // up, with %0 and %1 filled by 3 and 4.
    CthrowBase::getTranslator().trInsertText("CthrowMath::ERR_SIZE_MISMATCH", "Sizes %0 and %1");
    Ccorrelationthrow ex(Ccorrelationthrow::ERR_SIZE_MISMATCH, std::c_empty);
    ex << 3 << 4;
    EXPECT_EQ("Sizes 3 and 4", static_cast<std::string>(ex));
    CthrowBase::trClear();
    // The same object now gives the default text, so the conversion consults the translator each
    // time rather than storing its first result.
    EXPECT_EQ("Korrelation nur zwischen Vektoren gleicher Größe berechenbar (3 != 4).",
        static_cast<std::string>(ex));
}

TEST(CthrowMath, CloneAndThrowThisKeepTheExactClass)
{
    // Covers each of the three classes, with parameters and without.
    expectCloneRethrownAs(CthrowMath(CthrowMath::ERR_MATRIX_DIMS, std::c_empty) << 2 << 5);
    expectCloneRethrownAs(CthrowSpline(CthrowSpline::ERR_INVALID_CTRLPTS, std::c_empty));
    expectCloneRethrownAs(
        Ccorrelationthrow(Ccorrelationthrow::ERR_TEMPLATE_EMPTY, std::c_empty) << "x");
}

TEST(CthrowMath, CaughtAsCthrowBaseTheTextComesFromTheSubclassTable)
{
    try {
        // CORE_THROW records the source file checked below. A handler for the base class still
        // gets the subclass's table text and the given name.
        CORE_THROW(
            CthrowSpline("makeNormalSpline3d", CthrowSpline::ERR_INVALID_DIVISION, std::c_empty));
    } catch (const CthrowBase& e) {
        EXPECT_EQ("Division durch 0 aufgetreten.", static_cast<std::string>(e));
        EXPECT_EQ("makeNormalSpline3d", e.getName());
        EXPECT_EQ("./tests/CthrowMathTest.cpp", e.getErrorInfo().srcFile);
    }
}

TEST(CthrowMath, CopiesAndChainsKeepEverything)
{
    const CthrowSpline previous(CthrowSpline::ERR_INVALID_ORDER, std::c_empty);
    // Chains previous as the earlier error, with a name and an extra info string. A copy must keep
    // all three, with the previous error still a CthrowSpline.
    const CthrowMath ex(previous, "solve", CthrowMath::ERR_SOLVE_NOTSOLVABLE, "extra");
    CthrowMath copy(ex);
    ASSERT_TRUE(copy.previousError());
    EXPECT_EQ(typeid(CthrowSpline), typeid(*copy.previousError()));
    EXPECT_EQ("solve", copy.getName());
    EXPECT_EQ("extra", copy.getEEI());

    CthrowMath assigned(CthrowMath::ERR_MATH_FUNCNOTIMPL, std::c_empty);
    // Assignment replaces the id and the text of a target whose own id was ERR_MATH_FUNCNOTIMPL.
    assigned = copy;
    EXPECT_EQ(CthrowMath::ERR_SOLVE_NOTSOLVABLE, assigned.getError());
    EXPECT_EQ("Gleichungssystem kann nicht berechnet werden.", static_cast<std::string>(assigned));

    // The constructor without a name also keeps the previous error, together with its id.
    const CthrowMath chained(previous, CthrowMath::ERR_SOLVE_NOTSOLVABLE, std::c_empty);
    ASSERT_TRUE(chained.previousError());
    EXPECT_EQ(CthrowSpline::ERR_INVALID_ORDER, chained.previousError()->getError());
}
