/*
 * Tests the error class: each id maps to a key and message in its own table, other ids fall back
 * to the base table, a clone made through the base keeps the class and parameter, and an error
 * thrown inside a worker thread is rethrown with its own class.
 */
#include "CthrowKora3D.h"

#include "Cthread.h"

#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

using kora3D::CthrowKora3D;

namespace {

struct Trow
{
    int id;
    const char* key;
    const char* text;
};

// Expected table rows: id, key and text. The %0 placeholder stays in the text when the parameter
// is empty.
const Trow kRows[] = {
    { 24, "CthrowKora3D::ERR_ERROR", "Noch unbenannter Fehler (%0)." },
    { 25, "CthrowKora3D::ERR_MEMORY_ALLOC", "Fehler beim Alloziieren von Speicher (%0)." },
    { 26, "CthrowKora3D::ERR_MEMORY_READ", "Nicht genuegend Speicher (%0)." },
    { 27, "CthrowKora3D::ERR_MEMORY_WRITE", "Nicht genuegend Speicher (%0)." },
    { 28, "CthrowKora3D::ERR_INVALID_CHAR", "ungueltiges Zeichen gefunden (%0)." },
    { 29, "CthrowKora3D::ERR_INVALID_FORMAT", "ungueltiges Dateiformat (%0)." },
    { 30, "CthrowKora3D::ERR_INVALID_FILE", "Datei nicht gefunden (%0)." },
    { 31, "CthrowKora3D::ERR_INVALID_FTYPE", "Dateiformat unbekannt (%0)." },
    { 32, "CthrowKora3D::ERR_FILE_WRIT", "Zieldatei kann nicht geschrieben werden (%0)." },
};

// A one-slot worker whose body throws, as the file and algorithm threads do on failure.
class CthrowingWorker : public Cthread
{
public:
    // One thread slot. terminateAll in the destructor stops it before the object goes away.
    CthrowingWorker()
        : Cthread(1, false, false)
    {
    }
    ~CthrowingWorker() override { terminateAll(); }

protected:
    void threadProc(int) override
    {
        CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_MEMORY_ALLOC, std::c_empty) << "setPoints");
    }
};

} // namespace

TEST(CthrowKora3D, TableHoldsEveryIdWithKeyAndTextAndPlaceholderStays)
{
    std::size_t stored = 0;
    // The class's table ends at the first entry with a null key, and its length must match kRows.
    while (CthrowKora3D::errStr[stored].key)
        ++stored;
    EXPECT_EQ(std::size(kRows), stored);
    for (const Trow& row : kRows) {
        SCOPED_TRACE(row.key);
        const CthrowKora3D ex(row.id, std::c_empty);
        EXPECT_STREQ(row.key, ex.id2tab(row.id).key);
        EXPECT_EQ(row.text, static_cast<std::string>(ex));
        EXPECT_EQ(row.text, std::string(ex.what()));
    }
}

TEST(CthrowKora3D, IdsOutsideItsTableAnswerFromTheBaseTable)
{
    const CthrowKora3D ex(CthrowKora3D::ERR_INVALID_FILE, std::c_empty);
    EXPECT_STREQ("CthrowKora3D::ERR_INVALID_FILE", ex.id2tab(30).key);
    EXPECT_STREQ("CthrowBase::ERR_MALLOC", ex.id2tab(2).key);
    // Same address: the row for id 2 is the base class's own entry, not a copy.
    EXPECT_EQ(&CthrowBase(2, std::c_empty).id2tab(2), &ex.id2tab(2));
    // Id 33 is in neither table, so the text is the fallback message with the id in parentheses.
    EXPECT_EQ("Der Schlüssel kann keinem Übersetzungstext zugeordnet werden. (33)",
        static_cast<std::string>(CthrowKora3D(33, std::c_empty)));
}

TEST(CthrowKora3D, CloneKeepsClassAndParameter)
{
    CthrowKora3D ex(CthrowKora3D::ERR_MEMORY_ALLOC, std::c_empty);
    ex << "setPoints";
    // clone is called through the base interface, yet the copy must still be a CthrowKora3D with
    // the "setPoints" parameter.
    const std::unique_ptr<CthrowBase> copy(static_cast<const CthrowBase&>(ex).clone());
    EXPECT_EQ(typeid(CthrowKora3D), typeid(*copy));
    EXPECT_EQ("Fehler beim Alloziieren von Speicher (setPoints).", static_cast<std::string>(ex));
    EXPECT_EQ(static_cast<std::string>(ex), static_cast<std::string>(*copy));
}

TEST(CthrowKora3D, StoredByAWorkerItIsRethrownWithItsOwnClass)
{
    CthrowingWorker worker;
    worker.create(0);
    // Polls slot 0 every millisecond until threadProc has thrown and the slot has stopped.
    while (worker.isRunning(0))
        worker.sleep(0, 1);
    bool caughtExactly = false;
    try {
        // errThrow rethrows the stored error. Only a catch by the derived class sets the flag, so
        // a rethrow as plain CthrowBase fails the test.
        worker.errThrow(0);
    } catch (const CthrowKora3D& ex) {
        caughtExactly = true;
        EXPECT_EQ(CthrowKora3D::ERR_MEMORY_ALLOC, ex.getError());
        EXPECT_EQ(
            "Fehler beim Alloziieren von Speicher (setPoints).", static_cast<std::string>(ex));
        // The source file that CORE_THROW recorded survives storing and rethrowing.
        EXPECT_EQ("./tests/CthrowKora3DTest.cpp", ex.getErrorInfo().srcFile);
    } catch (const CthrowBase&) {
    }
    EXPECT_TRUE(caughtExactly);
}
