/*
 * Checks the behavior shared by every property item: how an item finds its translated name and
 * tool tip through the owning set's name, what an item without a set reports, and how setVal with
 * its apply flag reaches the set's holder. CtestHolder is that holder here; it counts holderApply
 * calls and throws on demand. CtranslationsLoaded limits the global translator's content to one
 * test. Sets built with a null holder exercise the path where storing a value has nothing to
 * apply.
 */
#include "CpropItem.h"

#include "Cproperty.h"
#include "CpropertyHolder.h"
#include "Ctranslator.h"
#include "testLogRecorder.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// A holder that counts how often it was asked to apply and can fail doing so.
class CtestHolder : public CpropertyHolder
{
public:
    // Selects what holderApply throws after counting the call: nothing, a CthrowBase file-open
    // error that the item is expected to log as a warning, or a std::runtime_error that is
    // expected to reach the caller.
    enum Failure { NONE, TABLE_ERROR, OTHER_ERROR };

    void holderBeginChange() override { }
    void holderEndChange() override { }
    // Counts before throwing, so a test can tell that the call reached the holder even when it
    // failed.
    void holderApply() override
    {
        ++applied;
        if (failure == TABLE_ERROR)
            throw CthrowBase(CthrowBase::ERR_FILEOPEN, std::c_empty) << "optics.cfg";
        if (failure == OTHER_ERROR)
            throw std::runtime_error("not a table error");
    }
    bool holderIsReady() const override { return ready; }

    // Gates whether setVal with apply true calls holderApply at all; the value is stored in the
    // variable either way.
    bool ready = true;
    Failure failure = NONE;
    int applied = 0;
};

// Loads the translations of the test set "lens" for the life of the object.
class CtranslationsLoaded
{
public:
    // Clears first so translations left by another test cannot leak in; loaded tells whether the
    // file was read, which each test asserts before relying on it.
    CtranslationsLoaded()
    {
        Ctranslator::trClear();
        loaded = Ctranslator::trInsertFile(std::string(TEST_DATA_DIR) + "/prop_transl.txt");
    }
    // Clears again so the global translator is empty for the tests that run afterwards.
    ~CtranslationsLoaded() { Ctranslator::trClear(); }

    bool loaded = false;
};

} // namespace

TEST(CpropItem, TranslatedNameAndToolTipComeFromTheTranslationFile)
{
    CtranslationsLoaded translations;
    ASSERT_TRUE(translations.loaded);
    Cproperty set(nullptr);
    set.prSetName("lens", false);
    int gain = 0;
    int offset = 0;
    int steps = 0;
    int zoom = 0;
    // Limits of 0 and 0 leave the item without a limit; only the key matters for the translation
    // lookup.
    const CpropItem* gainItem = set.appendToken("gain", gain, 0, 0);
    const CpropItem* offsetItem = set.appendToken("offset", offset, 0, 0);
    const CpropItem* stepsItem = set.appendToken("steps", steps, 0, 0);
    const CpropItem* zoomItem = set.appendToken("zoom", zoom, 0, 0);

    // The part of the entry before its first line feed becomes the name and the rest becomes the
    // tool tip.
    EXPECT_EQ("Verstärkung", gainItem->getTranslName());
    EXPECT_EQ("Verstärkung des Sensors in dB", gainItem->getTranslToolTip());
    // No line feed: all of it is the name.
    EXPECT_EQ("Versatz", offsetItem->getTranslName());
    EXPECT_EQ("", offsetItem->getTranslToolTip());
    // Only the first line feed separates name and tool tip.
    EXPECT_EQ("Schritte", stepsItem->getTranslName());
    EXPECT_EQ("Erste Zeile\nZweite Zeile", stepsItem->getTranslToolTip());
    // No translation: the key.
    EXPECT_EQ("zoom", zoomItem->getTranslName());
    EXPECT_EQ("", zoomItem->getTranslToolTip());

    // The lookup goes by the set's current name.
    set.prSetName("mirror", false);
    // No translation is found under "mirror", so the name falls back to the key "gain".
    EXPECT_EQ("gain", gainItem->getTranslName());
}

TEST(CpropItem, ItemWithoutOwnerUsesItsKey)
{
    CtranslationsLoaded translations;
    // A minimal concrete item built from the key alone, with no set; every abstract member is
    // stubbed, so only the base class defaults are under test.
    class CbareItem : public CpropItem
    {
    public:
        CbareItem()
            : CpropItem("gain")
        {
        }
        const char* clName() const override { return "CbareItem"; }
        CpropItem* clone() const override { return new CbareItem; }
        std::string getVal() const override { return "v"; }
        void setVal(const std::string&, bool) override { }
        void setStdValue() override { }
        void setStdFromVal() override { }
        bool isStdValue() const override { return true; }
        std::istream& testTxt(std::istream& in, bool) override { return in; }
        std::istream& readTxt(std::istream& in, bool) override { return in; }
        std::ostream& writeTxt(std::ostream& out, bool) const override { return out; }
    } item;
    EXPECT_EQ(nullptr, item.getProperty());
    EXPECT_EQ("gain", item.getTranslName());
    EXPECT_EQ("", item.getTranslToolTip());
    // Type 0 and the flags below are what the base class reports when a subclass does not override
    // them.
    EXPECT_EQ(0ul, item.clType());
    EXPECT_FALSE(item.isMultiLine());
    EXPECT_TRUE(item.visible());
    EXPECT_FALSE(item.readOnly());
}

TEST(CpropItem, SetValAppliesThroughAReadyHolderOnly)
{
    CtestHolder holder;
    Cproperty set(&holder);
    int value = 0;
    // Limits 0 to 10, so "11" below is refused by the range check.
    CpropItem* item = set.appendToken("value", value, 0, 10);

    // With apply false the value is only stored; holderApply is not called.
    item->setVal("1", false);
    EXPECT_EQ(0, holder.applied);
    item->setVal("2", true);
    EXPECT_EQ(1, holder.applied);
    EXPECT_EQ(2, value);

    // A holder that is not ready still gets the new value in its variable, but holderApply is
    // skipped.
    holder.ready = false;
    item->setVal("3", true);
    EXPECT_EQ(1, holder.applied);
    EXPECT_EQ(3, value);

    // A refused value is never applied.
    holder.ready = true;
    EXPECT_THROW(item->setVal("11", true), Cproperty::Cthrow);
    EXPECT_EQ(1, holder.applied);

    // Without a holder, apply true still stores the value and has nothing to call.
    Cproperty withoutHolder(nullptr);
    int other = 0;
    withoutHolder.appendToken("other", other, 0, 0)->setVal("4", true);
    EXPECT_EQ(4, other);
}

TEST(CpropItem, HolderFailuresAreLoggedWhenTheyAreTableErrorsAndPassThroughOtherwise)
{
    CtestHolder holder;
    Cproperty set(&holder);
    int value = 0;
    CpropItem* item = set.appendToken("value", value, 0, 0);
    // Collects the log entries written during the test, so its count shows exactly what setVal
    // logged.
    TlogRecorder sink;

    holder.failure = CtestHolder::TABLE_ERROR;
    // The CthrowBase from holderApply is caught by the item and turned into a warning entry with
    // the translated message, so setVal returns normally.
    EXPECT_NO_THROW(item->setVal("5", true));
    EXPECT_EQ(5, value);
    EXPECT_EQ(1, holder.applied);
    ASSERT_EQ(1u, sink.entries.size());
    EXPECT_EQ(ClogDefs::LT_WARNING, sink.entries[0].type);
    EXPECT_EQ(300, sink.entries[0].level);
    EXPECT_EQ("Datei 'optics.cfg' konnte nicht geöffnet werden!", sink.entries[0].textErr);

    holder.failure = CtestHolder::OTHER_ERROR;
    EXPECT_THROW(item->setVal("6", true), std::runtime_error);
    // The value was stored before the holder was asked.
    EXPECT_EQ(6, value);
    EXPECT_EQ(2, holder.applied);
    // The runtime_error passed through to the caller without adding a log entry.
    EXPECT_EQ(1u, sink.entries.size());
}
