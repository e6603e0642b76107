/*
 * Tests the hardware node base and its digital-IO node by placing a scripted device behind them.
 * TscriptDevice logs each call it receives as a string with its arguments and returns fixed
 * values, so a test can compare both what the node returns and what the device saw. TportNode
 * makes the base constructible and exposes insert, so child lists, port lookup and observer events
 * can be checked. Further tests cover trigger modes translated in both directions, property writes
 * reaching the device, the node deleting its device, an observer dropping a destroyed node, and
 * rows of the CscanThrow error table.
 */
#include "scn/Chardware.h"

#include "Capi_Device.h"
#include "scn/ChardwareDigitalIO.h"
#include "scn/CscanThrow.h"
#include "testFiles.h"
#include "testObserver.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

using namespace scan;

namespace {

/// A device that records every call with its arguments and answers as scripted.
class TscriptDevice : public Capi_Device
{
public:
    // Registers speed and label as tokens bound to the fields below, so a prSet on a node wrapping
    // this device writes straight into them. Incrementing alive lets the deletion test count live
    // instances.
    TscriptDevice()
        : Capi_Device("scriptDevice")
    {
        appendToken("speed", speed, 0, 0);
        appendToken("label", label);
        ++alive;
    }
    // Both counters are static, so a deletion done inside a node is visible to the test. destroyed
    // only grows across the whole test run, so tests compare it against a value taken before they
    // start.
    ~TscriptDevice() override
    {
        --alive;
        ++destroyed;
    }

    enDevClass dvClassType() const override { return DEV_DIGITAL_IO; }
    const char* dvClassName() const override { return "TscriptDevice"; }
    const char* dvName() const override { return "Script"; }
    // The comma operator logs the call first and then yields initialized. The flag starts false,
    // so in the forwarding test dvInitialized returns 0, because that case runs before the
    // dvInitialize case.
    bool dvInitialized() const override { return record("dvInitialized"), initialized; }
    void dvInitialize() override
    {
        record("dvInitialize");
        initialized = true;
    }
    void dvDeinitialize() override { record("dvDeinitialize"); }
    void dvReset(int mode) override { record("dvReset " + std::to_string(mode)); }
    bool dvHasDigitalIO() const override { return record("dvHasDigitalIO"), true; }
    // Each digital getter returns a different constant (0x11, 0x22, 0x33, 0x44), so a node that
    // forwards to the wrong getter fails the comparison.
    std::uint32_t dvGetDigitalInMask() const override { return record("dvGetDigitalInMask"), 0x11; }
    std::uint32_t dvGetDigitalIn() const override { return record("dvGetDigitalIn"), 0x22; }
    std::uint32_t dvGetDigitalOutMask() const override
    {
        return record("dvGetDigitalOutMask"), 0x33;
    }
    std::uint32_t dvGetDigitalOut() const override
    {
        record("dvGetDigitalOut");
        // The call is logged before the throw, so the log still shows the attempt; the test
        // expects fail to raise Capi_Device::Cthrow with ERR_DIO_READ and parameter "cable".
        if (failOutputs)
            fail(Cthrow::ERR_DIO_READ, "cable");
        return 0x44;
    }
    void dvSetDigitalOut(std::uint32_t value, std::uint32_t mask) override
    {
        record("dvSetDigitalOut " + std::to_string(value) + " " + std::to_string(mask));
    }
    void dvSetDigitalOut(std::uint32_t value) override
    {
        record("dvSetDigitalOut " + std::to_string(value));
    }
    std::uint8_t dvAvailableTrigger() const override { return record("dvAvailableTrigger"), 7; }
    // Returns the raw device value that TriggerModesAreMapped sets in mode, so the node's
    // translation back can be checked.
    int dvTriggerMode() override { return record("dvTriggerMode"), mode; }
    void dvSetTriggerMode(int flag) override { record("dvSetTriggerMode " + std::to_string(flag)); }
    bool setCnfParams() override { return record("setCnfParams"), true; }

    // speed and label are the fields bound as tokens in the constructor; the configuration test
    // reads them to see what prSet wrote.
    int speed = 10;
    std::string label = "a";
    bool initialized = false;
    bool failOutputs = false;
    int mode = 1;
    // mutable so the const overrides can log too; tests clear it before each call so that exactly
    // one entry is expected.
    mutable std::vector<std::string> calls;
    static int alive;
    static int destroyed;

private:
    void record(const std::string& call) const { calls.push_back(call); }
};

int TscriptDevice::alive = 0;
int TscriptDevice::destroyed = 0;

/// A node kind with ports, for the child list of the base.
class TportNode : public Chardware
{
public:
    // Passes the device and name to the base; an empty name makes the base report "Hardware", as
    // the first test checks.
    TportNode(Capi_Device& device, const std::string& name)
        : Chardware(device, name)
    {
    }
    const char* tkName() const override { return "TestNode"; }
    enNodeType clType() const override { return NT_NONE; }
    using Chardware::insert;
};

} // namespace

// The base has no ports of its own, so index 0 gives nullptr and connect or disconnect throws
// ERR_API_CALL. Once two children are inserted, port objects are looked up by child index: 0 is a,
// 1 is b, 2 is out of range and gives nullptr.
TEST(Chardware, NamesAndPortsOfTheBase)
{
    TscriptDevice device;
    TportNode named(device, "Kamera links");
    EXPECT_EQ("Kamera links", named.name());
    TportNode unnamed(device, "");
    EXPECT_EQ("Hardware", unnamed.name());
    EXPECT_EQ("Script", unnamed.dvName());
    EXPECT_EQ("", unnamed.getID());

    EXPECT_EQ(0, unnamed.numberPort());
    EXPECT_EQ(nullptr, unnamed.getPortObject(0));
    testFiles::expectThrow<CthrowBase>(
        [&] { unnamed.connectPort(0, "x"); }, CthrowBase::ERR_API_CALL);
    testFiles::expectThrow<CthrowBase>(
        [&] { unnamed.disconnectPort(0); }, CthrowBase::ERR_API_CALL);

    TscriptDevice childDevice;
    TportNode a(childDevice, "a");
    TportNode b(childDevice, "b");
    TtestObserver observer;
    // The observer connects before the inserts so that both insert notifications are captured;
    // each one is expected to carry EV_CHILD with null data.
    observer.ooConnect(unnamed, true);
    unnamed.insert(&a);
    unnamed.insert(&b);
    ASSERT_EQ(2u, observer.calls.size());
    EXPECT_EQ(ChardwareDefs::EV_CHILD, observer.calls[0].code);
    EXPECT_EQ(nullptr, observer.calls[0].data);
    EXPECT_EQ(2, unnamed.hardwareChildSize());
    EXPECT_EQ(&b, unnamed.getPortObject(1));
    EXPECT_EQ(nullptr, unnamed.getPortObject(2));
    EXPECT_EQ(&a, &unnamed.getHardwareChild(0));
    // Going through a const reference exercises the const overload of getPortObject, which must
    // give the same child as the non-const one.
    const TportNode& constNode = unnamed;
    EXPECT_EQ(&a, constNode.getPortObject(0));
}

TEST(Chardware, ForwardsEveryDeviceOperation)
{
    // Allocated with new and never deleted here: NodeDeletesItsDeviceOnce expects the node to
    // delete the device it wraps.
    TscriptDevice* device = new TscriptDevice;
    ChardwareDigitalIO node(*device);
    EXPECT_EQ("DigitalIO", std::string(node.tkName()));
    EXPECT_EQ(ChardwareDefs::NT_DIGITAL_IO, node.clType());
    EXPECT_EQ(std::string(ChardwareDigitalIO::objectName()), node.tkName());

    struct Tcase
    {
        std::function<std::uint32_t()> call;
        std::string recorded;
        std::uint32_t result;
    };
    // Each case holds a call through the node, the single log line the device should record, and
    // the expected result as uint32, so bool results compare as 0 or 1. The trigger-mode calls are
    // left to the next test because their values are translated.
    const Tcase cases[] = {
        { [&] { return node.dvInitialized(); }, "dvInitialized", 0 },
        { [&] {
             node.dvInitialize();
             return 0u;
         },
            "dvInitialize", 0 },
        { [&] {
             node.dvDeinitialize();
             return 0u;
         },
            "dvDeinitialize", 0 },
        { [&] {
             node.dvReset(5);
             return 0u;
         },
            "dvReset 5", 0 },
        { [&] { return node.dvHasDigitalIO(); }, "dvHasDigitalIO", 1 },
        { [&] { return node.dvGetDigitalInMask(); }, "dvGetDigitalInMask", 0x11 },
        { [&] { return node.dvGetDigitalIn(); }, "dvGetDigitalIn", 0x22 },
        { [&] { return node.dvGetDigitalOutMask(); }, "dvGetDigitalOutMask", 0x33 },
        { [&] { return node.dvGetDigitalOut(); }, "dvGetDigitalOut", 0x44 },
        { [&] {
             node.dvSetDigitalOut(9, 3);
             return 0u;
         },
            "dvSetDigitalOut 9 3", 0 },
        { [&] {
             node.dvSetDigitalOut(8);
             return 0u;
         },
            "dvSetDigitalOut 8", 0 },
        { [&] { return node.dvAvailableTrigger(); }, "dvAvailableTrigger", 7 },
        { [&] { return node.setCnfParams(); }, "setCnfParams", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorded);
        // Clearing before each case means the comparison proves that one node call produced
        // exactly one device call, with the same arguments.
        device->calls.clear();
        EXPECT_EQ(c.result, c.call());
        EXPECT_EQ(std::vector<std::string> { c.recorded }, device->calls);
    }
    // The device's exceptions pass through unchanged.
    device->failOutputs = true;
    // The exception must arrive as Capi_Device::Cthrow with its code and parameter intact, not
    // wrapped by the node.
    testFiles::expectThrow<Capi_Device::Cthrow>(
        [&] { node.dvGetDigitalOut(); }, Capi_Device::Cthrow::ERR_DIO_READ, "cable");
}

TEST(Chardware, TriggerModesAreMapped)
{
    TscriptDevice* device = new TscriptDevice;
    ChardwareDigitalIO node(*device);
    struct Tset
    {
        int mode;
        std::vector<std::string> calls;
    };
    // Node modes 0, 1 and 2 reach the device as 1, 2 and 4. Values 3 and -1 lie outside the
    // mapping and produce no device call at all.
    const Tset sets[] = { { 0, { "dvSetTriggerMode 1" } }, { 1, { "dvSetTriggerMode 2" } },
        { 2, { "dvSetTriggerMode 4" } }, { 3, {} }, { -1, {} } };
    for (const auto& s : sets) {
        SCOPED_TRACE(s.mode);
        device->calls.clear();
        node.dvSetTriggerMode(static_cast<ChardwareDefs::enTrigger>(s.mode));
        EXPECT_EQ(s.calls, device->calls);
    }
    // Going back, device values 1, 2 and 4 map to single, intern and extern; unknown values such
    // as 3 and 0 fall back to TRIGGER_SINGLE.
    const std::pair<int, ChardwareDefs::enTrigger> gets[] = { { 1, ChardwareDefs::TRIGGER_SINGLE },
        { 2, ChardwareDefs::TRIGGER_INTERN }, { 4, ChardwareDefs::TRIGGER_EXTERN },
        { 3, ChardwareDefs::TRIGGER_SINGLE }, { 0, ChardwareDefs::TRIGGER_SINGLE } };
    for (const auto& g : gets) {
        SCOPED_TRACE(g.first);
        device->mode = g.first;
        EXPECT_EQ(g.second, node.dvTriggerMode());
    }
    // Name 2 is "extern", which fits node mode 2 being sent to the device as 4.
    EXPECT_EQ("extern", ChardwareDefs::enumTrigger().getString(2));
}

TEST(Chardware, ConfigurationWritesThroughToTheDevice)
{
    TscriptDevice* device = new TscriptDevice;
    ChardwareDigitalIO node(*device);
    // The two entries are the speed and label tokens registered by the device constructor, seen
    // through the node.
    ASSERT_EQ(2u, node.prGetList().size());
    node.prSet("speed=42", false);
    // The brackets around the value are not stored: label becomes "neu".
    node.prSet("label=[neu]", false);
    EXPECT_EQ(42, device->speed);
    EXPECT_EQ("neu", device->label);
    EXPECT_EQ("setCnfParams", device->calls.back()); // the node's set hands over to the device
}

TEST(Chardware, NodeDeletesItsDeviceOnce)
{
    // The counter is read first because other tests have already destroyed devices; the inner
    // block ends the node's life before the checks.
    const int before = TscriptDevice::destroyed;
    {
        TscriptDevice* device = new TscriptDevice;
        ChardwareDigitalIO node(*device);
        // alive is 1 inside the block, so the node made no copy of the device.
        EXPECT_EQ(1, TscriptDevice::alive);
    }
    EXPECT_EQ(0, TscriptDevice::alive);
    EXPECT_EQ(before + 1, TscriptDevice::destroyed);
}

namespace {

/// A manager's way of holding nodes: it drops a node when told it is being destroyed and
/// compares pointers only, so the second event 0 of the subject part finds nothing to drop.
class TnodeManager : public Cobserver
{
public:
    // Stores the node's address and subscribes to its events; the stored pointer is only compared
    // later, never dereferenced.
    void add(Chardware& node)
    {
        nodes.push_back(&node);
        ooConnect(node, true);
    }
    std::vector<const CobsObject*> nodes;
    std::vector<int> events;

protected:
    // Every code is recorded. On EV_DESTROYED, erase-remove drops all entries equal to the
    // subject's address, so a repeated event for the same node leaves the list unchanged.
    void obsUpdate(const CobsObject& subject, int code, const void*) override
    {
        events.push_back(code);
        if (code == ChardwareDefs::EV_DESTROYED)
            nodes.erase(std::remove(nodes.begin(), nodes.end(), &subject), nodes.end());
    }
};

} // namespace

// The manager is declared first, so it outlives both nodes. Resetting drop destroys that node
// while the manager still holds it; afterwards only keep may remain, and every recorded event must
// be EV_DESTROYED, so adding a node sends it no other code.
TEST(Chardware, ManagerDropsADestroyedNode)
{
    TnodeManager manager;
    auto keep = std::make_unique<ChardwareDigitalIO>(*new TscriptDevice);
    auto drop = std::make_unique<ChardwareDigitalIO>(*new TscriptDevice);
    manager.add(*keep);
    manager.add(*drop);
    drop.reset();
    EXPECT_EQ(std::vector<const CobsObject*> { keep.get() }, manager.nodes);
    EXPECT_FALSE(manager.events.empty());
    for (int e : manager.events)
        EXPECT_EQ(ChardwareDefs::EV_DESTROYED, e);
}

// For ids 24 to 36, id2tab gives the key and the German message with %0-style placeholders. The
// exception is built with an empty parameter only so that id2tab can be reached.
TEST(CscanThrow, Table)
{
    struct Tcase
    {
        int id;
        const char* key;
        const char* text;
    };
    const Tcase cases[] = {
        { 24, "CscanThrow::ERR_IO_CALIB_CREATE",
            "Es konnte keine Kalibrierung mit der Typenbezeichnung %0 ersetllt werden." },
        { 25, "CscanThrow::ERR_IO_MOVEMENT_OBJECT",
            "Es wurde ein zweites Objekt-Bewegungssystem gefunden." },
        { 26, "CscanThrow::ERR_IO_MATRIX",
            "Die Matrix (%0) konnte nicht korrekt eingelesen werden. " },
        { 27, "CscanThrow::ERR_CNT_INDEX",
            "Zugriff auf Index %0 im Container %1 ist nicht möglich!" },
        { 28, "CscanThrow::ERR_SS_WRONG_ALG", "Algorithmus gibt falsches Ergebnis zurück!" },
        { 29, "CscanThrow::ERR_SS_CAMERA_RES",
            "Auflösung des Bildes stimmt nicht mit der Kameraauflösung überein." },
        { 30, "CscanThrow::ERR_SS_POSSENSOR",
            "Anzahl der gelesenen Achsenpositionen für den Sensor ist ungültig." },
        { 31, "CscanThrow::ERR_SS_POSOBJECT",
            "Anzahl der gelesenen Achsenpositionen für das Object ist ungültig." },
        { 32, "CscanThrow::ERR_SS_WRONG_CALIB",
            "Falsche Kalibrierung für die gewuenschte Berechnung geladen!" },
        { 33, "CscanThrow::ERR_SS_CAMVECSIZE",
            "Vektor für die Speicherung der Bilder ist nicht korekt initialisiert." },
        { 34, "CscanThrow::ERR_SS_IMGVECSIZE",
            "Anzahl der übergeben Bildvektoren stimmt nicht mit der Anzahl der Kameras überein." },
        { 35, "CscanThrow::ERR_PRJ_INITD", "Das Projektionssystem  ist nicht initialisiert." },
        { 36, "CscanThrow::ERR_HW_SERIALNUMBER",
            "Fehler bei der Initialisierung. Das Objekt mit der Seriennummer '%0' ist nicht am "
            "Port %1 angeschlossen. Gültige ist die Seriennummer '%2'." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const CscanThrow ex(c.id, std::string());
        EXPECT_STREQ(c.key, ex.id2tab(c.id).key);
        EXPECT_STREQ(c.text, ex.id2tab(c.id).text);
    }
}
