/*
 * Tests CalgThrow, the library's exception that carries an error id, an optional graph name, extra
 * info and streamed parameters. Each id maps through id2tab to a key and a default German text in
 * CalgThrow::errStr. Ids missing there fall back to the CthrowBase table, and a loaded translation
 * replaces a text by its key. Parameters fill the %0, %1 … placeholders, and a stored copy can be
 * rethrown as its own class.
 */
#include "CalgThrow.h"

#include "CalgDataVector.h"

#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

using alg::CalgThrow;

namespace {

// Text given when no record has the id; the id follows in parentheses, so id 68 gives this text
// plus "(68)".
const std::string kNoKey = "Der Schlüssel kann keinem Übersetzungstext zugeordnet werden. ";

// One expected row of CalgThrow::errStr: id, translation key and default text.
struct Trow
{
    int id;
    const char* key;
    const char* text;
};

// The table as the system's translators expect it, in its stored order.
const Trow kTable[] = {
    { 24, "CalgThrow::ERR_SLOT_INDEX", "Slot %0 ist ungültig." },
    { 25, "CalgThrow::ERR_NODE_ALREADY_EXISTS",
        "Der übergegebene Zeiger auf einen Knoten ist bereits im Graphen \"%0\" enthalten." },
    { 26, "CalgThrow::ERR_NODE_POINTER_INVALID",
        "Der angegebene Zeiger auf einen Algorithmenknoten im Graphen \"%0\" ist ungültig." },
    { 27, "CalgThrow::ERR_SLOTS_ALREADY_CONNECTED",
        "Knoten %0, Slot %1 und Knoten %2, Slot %3 sind im Graphen \"%0\" schon miteinander "
        "verbunden." },
    { 28, "CalgThrow::ERR_SLOT_NOT_A_PIPE", "Slot %0 ist keine Pipe." },
    { 29, "CalgThrow::ERR_NODES_NOT_CONNECTABLE",
        "Die Knoten %0 und %1 können im Graphen \"%0\" nicht miteinader verbunden werden," },
    { 30, "CalgThrow::ERR_EDGE_INVALID",
        "Die angegebene Kante ist im Graphen \"%0\" nicht gültig." },
    { 31, "CalgThrow::ERR_GRAPH_CYCLIC",
        "Durch diese Kante würde der Graph \"%0\" zyklisch werden." },
    { 32, "CalgThrow::ERR_GRAPH_EMPTY", "Der Graph \"%0\" besitzt keine Knoten." },
    { 33, "CalgThrow::ERR_NO_UNIQUE_SRC_NODE",
        "Es existieren mehrere Eingabeknoten (%0) im Graphen \"%0\"." },
    { 34, "CalgThrow::ERR_NO_UNIQUE_RES_NODE",
        "Es existieren mehrere Ausgabeknoten (%0) im Graphen \"%0\"." },
    { 35, "CalgThrow::ERR_DATA_TYPE_SAFETY", "Inkonsistente Datentypen, kann nicht casten." },
    { 36, "CalgThrow::ERR_DATA_TYPE", "Daten an Slot %0 sind nicht vom Typ %1 sondern %2" },
    { 37, "CalgThrow::ERR_DATA_TYPE", "Daten-Datentyp an Slot %0 ist nicht %1 sondern %2" },
    { 38, "CalgThrow::ERR_DATA_NOT_ALTERABLE", "Eingangsdaten an Slot %0 sind nicht veränderbar." },
    { 39, "CalgThrow::ERR_NO_SUCH_NODE",
        "Der Graph \"%0\" besitzt keinen Knoten mit User-Namen: %0" },
    { 40, "CalgThrow::ERR_NODE_NOT_UNIQUE",
        "Der Graph \"%0\" besitzt mehrere (%0) Knoten mit User-Name %1" },
    { 41, "CalgThrow::ERR_NO_PROPERTY",
        "Im Graphen \"%0\" besitzt der Knoten %0 kein Property mit dem Namen: %0" },
    { 42, "CalgThrow::ERR_PROPERTY_VALUE",
        "Im Graphen \"%0\" kann dem Knoten %0 der Wert %1 als Property nicht gesetz werden. "
        "Ursache: %2" },
    { 43, "CalgThrow::ERR_PLUGIN_REGISTER", "Das Plugin %0 konnte geladen werden. Ursache: %1" },
    { 44, "CalgThrow::ERR_PLUGIN_ALREADY_REGISTERED", "Das Plugin %0 wurde bereits registriert." },
    { 45, "CalgThrow::ERR_PLUGIN_NAME", "%0 ist kein gültiger Pluginname." },
    { 46, "CalgThrow::ERR_ALG_CREATE",
        "Der Algorithmus %0 kann nicht erstellt werden. Ursache: %1" },
    { 47, "CalgThrow::ERR_ALG_CREATE_PLUGIN",
        "Der Algorithmus %0 kann nicht erstellt werden, da das Plugin %1 nicht geladen wurde." },
    { 48, "CalgThrow::ERR_ALG_CREATE_NAME",
        "Der Algorithmus %0 kann nicht erstellt werden, da das Plugin %1 ihn nicht enthält." },
    { 49, "CalgThrow::ERR_ALG_NAME_INVALID", "Der Algorithmenname %0 ist ungültig." },
    { 50, "CalgThrow::ERR_READ_XML",
        "Die XML-Struktur konnte nicht eingelesen werden. Ursache: %0" },
    { 51, "CalgThrow::ERR_IMAGE_INVALID", "Das Bild ist ungültig" },
    { 52, "CalgThrow::ERR_IMAGE_DIM_MISMATCH",
        "Bilddimensionen stimmen nicht überein (%0x%1) zu (%2x%3)." },
    { 53, "CalgThrow::ERR_IMAGE_DIM_INVALID", "Die Bilddimension (%0x%1) ist ungültig." },
    { 54, "CalgThrow::ERR_IMAGE_TYPE_MISMATCH", "Bildtypen stimmen nicht überein." },
    { 55, "CalgThrow::ERR_IMAGE_GRAY_EXPECTED", "Graustufenbild erwartet." },
    { 56, "CalgThrow::ERR_IMAGE_RGB_EXPECTED", "RGB-Bild erwartet." },
    { 57, "CalgThrow::ERR_ENUM_INVALID", "Der Enumerator %0 ist ungültig" },
    { 58, "CalgThrow::ERR_IO_WRITE_TYPE",
        "Konnte Algorithmen vom Typ %0, Datentyp %1 nicht schreiben." },
    { 59, "CalgThrow::ERR_IO_ROOT_NODE", "Wurzelknoten ist nicht %0 sonderen %1" },
    { 60, "CalgThrow::ERR_IO_READ_TYPE",
        "Konnte Algorithmen vom Typ %0, Datentyp %1 nicht lesen." },
    { 61, "CalgThrow::ERR_IO_NO_DATA", "Es sind keine Algorithmendaten vorhanden." },
    { 62, "CalgThrow::ERR_IO_NODE_MISSING", "Es wurd kein Knoten vom Typ %0 gefunden." },
    { 64, "CalgThrow::ERR_IO_NODE_MISSING",
        "Fehler bei der Auswertung des Attributs %0 vom Knotens %1." },
    { 63, "CalgThrow::ERR_IO_NODE_ATTR_MISSING", "Es fehlt das Attribut %0 im Knoten %1." },
    { 65, "CalgThrow::ERR_IO_NODE_DATA", "Ungültige Daten im Knoten %0." },
    { 66, "CalgThrow::ERR_IO_NODE_DATA_INCOMP",
        "Der Knoten %0 enthält inkompatible Daten (falscher Datentyp)" },
    { 67, "CalgThrow::ERR_ALG_ERROR", "Algorithmus \"%0\": \nFehler beim Berechnen von %1: %2" },
};

// Removes the translations a test loaded, also when it fails.
struct TtranslationGuard
{
    // Clearing on entry makes each test start from the default texts. Clearing in the destructor
    // removes translations even when an ASSERT returns early.
    TtranslationGuard() { CthrowBase::trClear(); }
    ~TtranslationGuard() { CthrowBase::trClear(); }
};

} // namespace

TEST(CalgThrow, EveryRecordHasItsKeyAndTextInTheStoredOrder)
{
    std::size_t stored = 0;
    // errStr ends with a row whose key is null; counting up to it gives the number of stored
    // records.
    while (CalgThrow::errStr[stored].key)
        ++stored;
    ASSERT_EQ(std::size(kTable), stored);
    // That closing row has id 0.
    EXPECT_EQ(0, CalgThrow::errStr[stored].id);
    // Rows are compared by position, so kTable keeps errStr's order, including 64 before 63 and
    // the keys shared by 36/37 and by 62/64.
    for (std::size_t k = 0; k < stored; ++k) {
        const Trow& row = kTable[k];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.id, CalgThrow::errStr[k].id);
        EXPECT_STREQ(row.key, CalgThrow::errStr[k].key);
        // With no translation loaded and no parameters, both the string conversion and what() give
        // the stored default text with its placeholders left as written.
        const CalgThrow ex(row.id, std::c_empty);
        EXPECT_EQ(row.id, ex.id2tab(row.id).id);
        EXPECT_STREQ(row.key, ex.id2tab(row.id).key);
        EXPECT_EQ(row.text, static_cast<std::string>(ex));
        EXPECT_EQ(row.text, std::string(ex.what()));
    }
}

TEST(CalgThrow, IdsOutsideItsTableFallThroughToTheBase)
{
    // The exception object only serves as the receiver for id2tab; any id can be asked for.
    const CalgThrow ex(CalgThrow::ERR_DATA_TYPE_SAFETY, std::c_empty);
    EXPECT_EQ(35, ex.id2tab(35).id);
    EXPECT_STREQ("CalgThrow::ERR_DATA_TYPE_SAFETY", ex.id2tab(35).key);
    // Id 5 is not in CalgThrow's table, so id2tab answers from the base class table.
    EXPECT_EQ(5, ex.id2tab(5).id);
    EXPECT_STREQ("CthrowBase::ERR_RANGE", ex.id2tab(5).key);
    // Id 68 is in neither table, so the key is null and the message becomes kNoKey followed by
    // "(68)".
    EXPECT_EQ(nullptr, ex.id2tab(68).key);
    EXPECT_EQ("Wert ausserhalb des zulässigen Bereichs!",
        static_cast<std::string>(CalgThrow(CthrowBase::ERR_RANGE, std::c_empty)));
    EXPECT_EQ(kNoKey + "(68)", static_cast<std::string>(CalgThrow(68, std::c_empty)));
}

TEST(CalgThrow, ParametersFillThePlaceholders)
{
    // Each placeholder %n takes the nth streamed parameter, and a placeholder that appears twice
    // gets the same value. Case 33 shows this with "2" in both spots, and case 39 with "g".
    const struct
    {
        int id;
        std::vector<std::string> params;
        const char* text;
    } cases[] = {
        { 24, { "3" }, "Slot 3 ist ungültig." },
        { 39, { "g" }, "Der Graph \"g\" besitzt keinen Knoten mit User-Namen: g" },
        { 33, { "2" }, "Es existieren mehrere Eingabeknoten (2) im Graphen \"2\"." },
        { 52, { "640", "480", "320", "240" },
            "Bilddimensionen stimmen nicht überein (640x480) zu (320x240)." },
        { 67, { "blur", "x", "kaputt" },
            "Algorithmus \"blur\": \nFehler beim Berechnen von x: kaputt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CalgThrow ex(c.id, std::c_empty);
        // Parameters are appended in order with operator<<.
        for (const std::string& p : c.params)
            ex << p;
        EXPECT_EQ(c.text, static_cast<std::string>(ex));
    }
    CalgThrow numbers(CalgThrow::ERR_IMAGE_DIM_INVALID, std::c_empty);
    // Integers stream too: 0 and -1 become "0" and "-1", giving "0x-1".
    numbers << 0 << -1;
    EXPECT_EQ("Die Bilddimension (0x-1) ist ungültig.", static_cast<std::string>(numbers));
}

TEST(CalgThrow, OneTranslationEntryChangesBothRecordsOfASharedKey)
{
    TtranslationGuard guard;
    // Translations are found by key, not by id, so this one entry changes both records 36 and 37,
    // which share CalgThrow::ERR_DATA_TYPE.
    CthrowBase::getTranslator().trInsertText("CalgThrow::ERR_DATA_TYPE", "Typ an %0 falsch");
    EXPECT_EQ("Typ an 1 falsch", static_cast<std::string>(CalgThrow(36, std::c_empty) << "1"));
    EXPECT_EQ("Typ an 2 falsch", static_cast<std::string>(CalgThrow(37, std::c_empty) << "2"));
    // Neighbouring ids and the other shared-key pair 62/64 keep their stored texts, so the entry
    // affects only its own key.
    for (int other : { 35, 38, 62, 64 }) {
        SCOPED_TRACE(other);
        const Trow* row = nullptr;
        // Linear search for the row with this id; kTable ids are distinct, so at most one row
        // matches.
        for (const Trow& r : kTable)
            row = r.id == other ? &r : row;
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text, static_cast<std::string>(CalgThrow(other, std::c_empty)));
    }
}

TEST(CalgThrow, AStoredCopyRethrowsAsItsOwnClass)
{
    CalgThrow original("graph", CalgThrow::ERR_SLOT_INDEX, "extra");
    original << "7";
    // clone is called through the base reference and returns a CthrowBase pointer, which
    // unique_ptr deletes at the end.
    const std::unique_ptr<CthrowBase> stored(static_cast<const CthrowBase&>(original).clone());
    // typeid on the dereferenced pointer gives the dynamic type, which must be CalgThrow rather
    // than CthrowBase.
    EXPECT_EQ(typeid(CalgThrow), typeid(*stored));
    try {
        // throw_this must throw the object's own class, so the CalgThrow handler receives it with
        // id, name, extra info and the streamed parameter intact.
        stored->throw_this();
    } catch (const CalgThrow& caught) {
        EXPECT_EQ(CalgThrow::ERR_SLOT_INDEX, caught.getError());
        EXPECT_EQ("graph", caught.getName());
        EXPECT_EQ("extra", caught.getEEI());
        EXPECT_EQ("Slot 7 ist ungültig.", static_cast<std::string>(caught));
        // Returning here skips the failure below; any other exception type falls through to it.
        return;
    } catch (...) {
    }
    ADD_FAILURE() << "throw_this did not throw a CalgThrow";
}

TEST(CalgThrow, TheFrameworkThrowsWithoutALocation)
{
    alg::CalgDataVector<int> source;
    alg::CalgDataVector<double> target;
    try {
        // Cloning between vectors of different element types throws ERR_DATA_TYPE_SAFETY.
        source.clone(target); // thrown inside the library
        ADD_FAILURE() << "nothing thrown";
    } catch (const CalgThrow& ex) {
        EXPECT_EQ("Inkonsistente Datentypen, kann nicht casten.", ex.getExtErrStr(false));
        // No source file is recorded for this throw from inside the library.
        EXPECT_TRUE(ex.getErrorInfo().srcFile.empty());
    }
    try {
        // CORE_THROW_NOSITE throws without a location. The name "n" becomes a prefix in
        // getExtErrStr, while the message above has no prefix.
        CORE_THROW_NOSITE(CalgThrow("n", CalgThrow::ERR_SLOT_NOT_A_PIPE, std::c_empty) << 4);
    } catch (const CalgThrow& ex) {
        EXPECT_EQ("n: Slot 4 ist keine Pipe.", ex.getExtErrStr(false));
    }
}
