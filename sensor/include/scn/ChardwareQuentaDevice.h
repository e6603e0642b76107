#pragma once

#include "CbaseVecN.h"
#include "scn/Chardware.h"

#include <cstdint>
#include <string>

class CquentaDevice;

namespace scan {

/// The node of the built-in telegram device ("QuentaDevice"): sends commands of its own
/// through the device's telegram protocol. It owns its device and deletes it when it goes.
/// Protocol and line errors pass through.
class DETREL_EXPORT ChardwareQuentaDevice : public Chardware
{
public:
    /// Takes over `device`, which must have been created with `new`.
    explicit ChardwareQuentaDevice(CquentaDevice& device);
    ~ChardwareQuentaDevice() override;

    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "QuentaDevice"; }
    static enNodeType classType() { return NT_QUENTA_DEVICE; }

    /// Sends `command` as a short telegram; the telegram always carries control code 32, `code`
    /// is not used.
    void sendShortTelegram(const std::string& command, std::uint8_t code);
    /// Requests data with `command` and appends the reply's data to `data`.
    void readData(const std::string& command, CbaseVecN<unsigned char>& data);
    /// Sends `command` with `data`.
    void writeData(const std::string& command, CbaseVecN<unsigned char>& data);

protected:
    CquentaDevice& quenta() const { return *m_quenta; }

private:
    CquentaDevice* m_quenta;
};

} // namespace scan
