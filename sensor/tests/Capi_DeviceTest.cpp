/*
 * Tests the behaviour every device inherits from Capi_Device: the id may only change before
 * initialisation, the defaults throw "not implemented" for missing digital I/O, the trigger mode
 * is checked against the device's trigger mask, a reset runs deinitialise then initialise, and the
 * error texts sit under fixed ids. Two small subclasses supply only what the tests need.
 * TbareDevice records its init and deinit calls in a string so that their order can be checked,
 * and TioDevice adds an output word and a trigger mask. expectDevice pins each failure to its
 * exact exception type, id, device name and parameter.
 */
#include "Capi_Device.h"

#include "testFiles.h"

#include <gtest/gtest.h>

namespace {

/// A device with nothing but what every device must have: the interface's defaults answer.
class TbareDevice : public Capi_Device
{
public:
    // The name handed to the base is what prGetName() and every thrown exception report;
    // expectDevice expects exactly "bareDevice".
    TbareDevice()
        : Capi_Device("bareDevice")
    {
    }
    enDevClass dvClassType() const override { return DEV_DIGITAL_IO; }
    const char* dvClassName() const override { return "TbareDevice"; }
    const char* dvName() const override { return "Bare"; }
    bool dvInitialized() const override { return initialized; }
    void dvInitialize() override
    {
        // Each call appends one letter, so after a reset `calls` reads "DI" only if deinitialise
        // ran before initialise.
        calls += "I";
        initialized = true;
    }
    void dvDeinitialize() override
    {
        calls += "D";
        initialized = false;
    }

    bool initialized = false;
    std::string calls;
};

/// A device with digital outputs and a trigger mask of its own.
class TioDevice : public TbareDevice
{
public:
    std::uint32_t dvGetDigitalOut() const override { return outputs; }
    using Capi_Device::dvSetDigitalOut;
    // The using-declaration above keeps the base's two-argument overload visible, since overriding
    // this one would otherwise hide it. That overload then works on `outputs` through this getter
    // and setter.
    void dvSetDigitalOut(std::uint32_t value) override { outputs = value; }
    std::uint8_t dvAvailableTrigger() const override { return mask; }

    std::uint32_t outputs = 0xF0;
    // Only bit 0 is set, so a flag is accepted here only if it shares bit 0.
    std::uint8_t mask = 1;
};

// Runs `action` and requires a throw: typeid demands exactly Capi_Device::Cthrow, not a subclass.
// An empty `param` demands no parameters at all; any other value demands exactly that one
// parameter.
void expectDevice(const std::function<void()>& action, int id, const std::string& param = "")
{
    try {
        action();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CthrowBase& ex) {
        EXPECT_EQ(typeid(Capi_Device::Cthrow), typeid(ex)) << ex.getExtErrStr(false);
        EXPECT_EQ(id, ex.getError()) << ex.getExtErrStr(false);
        EXPECT_EQ("bareDevice", ex.getName());
        if (param.empty())
            EXPECT_TRUE(ex.getParameter().empty());
        else
            EXPECT_EQ(std::vector<std::string> { param }, ex.getParameter());
    }
}

} // namespace

TEST(Capi_Device, IdentificationOnlyWhileNotInitialised)
{
    TbareDevice device;
    EXPECT_EQ(0, device.dvGetID());
    device.dvSetID(3);
    EXPECT_EQ(3, device.dvGetID());
    device.dvInitialize();
    expectDevice([&] { device.dvSetID(4); }, Capi_Device::Cthrow::ERR_ALREADY_INIT);
    EXPECT_EQ(3, device.dvGetID());
    EXPECT_EQ("bareDevice", device.prGetName());
}

TEST(Capi_Device, DefaultsRefuseWhatTheDeviceDoesNotImplement)
{
    TbareDevice device;
    EXPECT_FALSE(device.dvHasDigitalIO());
    struct Tcase
    {
        std::function<void()> call;
        const char* name;
    };
    // The masked setter's case expects the getter's name. It reads the current outputs first, so
    // the default getter throws before anything is written.
    const Tcase cases[] = {
        { [&] { device.dvGetDigitalInMask(); }, "dvGetDigitalInMask()" },
        { [&] { device.dvGetDigitalIn(); }, "dvGetDigitalIn()" },
        { [&] { device.dvGetDigitalOutMask(); }, "dvGetDigitalOutMask()" },
        { [&] { device.dvGetDigitalOut(); }, "dvGetDigitalOut()" },
        { [&] { device.dvSetDigitalOut(1u); }, "dvSetDigitalOut()" },
        { [&] { device.dvSetDigitalOut(1u, 1u); }, "dvGetDigitalOut()" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectDevice(c.call, Capi_Device::Cthrow::ERR_FUNC_NOT_IMPL, c.name);
    }
}

TEST(Capi_Device, MaskedOutputKeepsTheOtherBits)
{
    TioDevice device;
    // With 0xF0 held, the call gives 0xF5: the four high bits stay set and the low bits take 0x05.
    device.dvSetDigitalOut(0x0F, 0x05);
    EXPECT_EQ(0xF5u, device.outputs);
}

TEST(Capi_Device, TriggerModesNeedInitialisationAndASupportedFlag)
{
    TioDevice device;
    // Before initialisation even reading the mode is refused, not only setting it.
    expectDevice([&] { device.dvTriggerMode(); }, Capi_Device::Cthrow::ERR_NO_INIT);
    expectDevice([&] { device.dvSetTriggerMode(1); }, Capi_Device::Cthrow::ERR_NO_INIT);
    device.dvInitialize();
    EXPECT_EQ(1, device.dvTriggerMode());
    struct Tcase
    {
        int flag;
        const char* refused; // the flag's name when it is refused, null when accepted
    };
    // Only the low 8 bits count: 0x101 shares bit 0 with the mask 1.
    const Tcase cases[] = { { 1, nullptr }, { 5, nullptr }, { 0x101, nullptr }, { 4, "software" },
        { 2, "hardware" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        if (!c.refused)
            EXPECT_NO_THROW(device.dvSetTriggerMode(c.flag));
        else
            expectDevice([&] { device.dvSetTriggerMode(c.flag); },
                Capi_Device::Cthrow::ERR_INV_TRIGGER, c.refused);
    }
}

TEST(Capi_Device, ResetDeinitialisesAndInitialises)
{
    TbareDevice device;
    for (int mode : { 0, 7 }) {
        device.calls.clear();
        // The mode value makes no difference: 0 and 7 give the same call order.
        device.dvReset(mode);
        EXPECT_EQ("DI", device.calls);
        EXPECT_TRUE(device.dvInitialized());
    }
}

TEST(Capi_Device, EnumerationsAndErrorTable)
{
    EXPECT_EQ("software", CdeviceDefs::enumTriggerFlag().getString(4));
    EXPECT_EQ("none", CdeviceDefs::enumTriggerFlag().getString(1));
    EXPECT_EQ("extern", CdeviceDefs::enumTriggerMode().getString(2));
    struct Tcase
    {
        int id;
        const char* key;
        const char* text;
    };
    const Tcase cases[] = {
        { 24, "Capi_Device::Cthrow::ERR_INIT",
            "Initialisierung der Hardware fehlgeschlagen (%0)." },
        { 25, "Capi_Device::Cthrow::ERR_NO_INIT", "Hardware ist nicht initialisiert." },
        { 26, "Capi_Device::Cthrow::ERR_ALREADY_INIT", "Hardware ist bereits initialisiert." },
        { 27, "Capi_Device::Cthrow::ERR_FUNC_NOT_IMPL", "Funktion '%0' ist nicht implementiert." },
        { 28, "Capi_Device::Cthrow::ERR_INV_DEVICE_ID",
            "Hardware mit der ID '%0' ist nicht vorhanden." },
        { 29, "Capi_Device::Cthrow::ERR_DEVICE_SUPPORT",
            "Hardware mit der ID '%0' wird nicht unterstützt." },
        { 30, "Capi_Device::Cthrow::ERR_INV_TRIGGER", "Ungültiger Trigger-Modus '%0' gewählt." },
        { 31, "Capi_Device::Cthrow::ERR_DIO_READ",
            "Auslesen der digitalen Eingänge fehlgeschlagen (%0)." },
        { 32, "Capi_Device::Cthrow::ERR_DIO_WRITE",
            "Setzen der digitalen Ausgänge fehlgeschlagen (%0)." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The id and an empty name are enough to reach the table through id2tab().
        const Capi_Device::Cthrow ex(c.id, std::string());
        EXPECT_STREQ(c.key, ex.id2tab(c.id).key);
        EXPECT_STREQ(c.text, ex.id2tab(c.id).text);
    }
}
