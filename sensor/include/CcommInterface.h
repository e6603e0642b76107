#pragma once

#include "Cproperty.h"
#include "detrel_0015_export.h"

#include <cstdint>
#include <string>

class CcommBuffer;

/// The declarations of communication interfaces.
class DETREL_EXPORT CcommInterfaceDefs
{
public:
    /// Interface types (`CcommInterface::comType`); only the serial type is implemented.
    enum enType { tpInvalid = 0, tpSerial = 1, tpTCP = 2, tpUDP = 3 };

    /// Time-outs in milliseconds, each also a configuration item of the same name.
    struct Ttimeouts
    {
        std::int32_t WSTO = 0; ///< stored; not used by the serial port
        std::int32_t WRTO = 0; ///< longest wait for the first bytes of a reply; -1 no limit
        std::int32_t WETO = 0; ///< stored; not used by the serial port
        std::int32_t STO = -2; ///< send time-out per character; -1 none; -2 from the baud rate
        std::int32_t RTO = -2; ///< receive time-out per and between characters; -1 none (waits
            ///< without limit); -2 from the baud rate
    };

    virtual ~CcommInterfaceDefs() = default;

    /// "tpInvalid", "tpSerial", "tpTCP", "tpUDP"; "" for any other number.
    static std::string typeName(int type);
};

/// The abstract byte channel of the device layer: open and close, write a block, read until the
/// receive buffer reports a complete message, and time-outs; all configurable as a property set
/// (items "comBuffer", "STO", "RTO", "WSTO", "WRTO", "WETO"). A channel belongs to one thread at
/// a time.
class DETREL_EXPORT CcommInterface : public Cproperty, public virtual CcommInterfaceDefs
{
public:
    /// A channel that reads into `buffer`, which must outlive it.
    explicit CcommInterface(CcommBuffer& buffer);
    ~CcommInterface() override;
    CcommInterface(const CcommInterface&) = delete;
    CcommInterface& operator=(const CcommInterface&) = delete;

    /// Hands the "comBuffer" text to the buffer's `setParams`.
    bool setCnfParams() override;

    virtual int comType() const = 0;
    virtual bool isOpen() const = 0;
    /// Drops what waits in both directions and clears the receive buffer.
    virtual void purge() = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void write(const unsigned char* data, std::uint32_t size) = 0;
    /// Reads until the buffer holds a complete message (`drain` false) or until the line falls
    /// silent after one (`drain` true); returns the number of bytes the buffer holds.
    virtual std::uint32_t read(bool drain) = 0;

    /// Copies all five values, then `applyTimeouts`.
    virtual void setTimeouts(const Ttimeouts& timeouts);
    virtual Ttimeouts& getTimeouts();
    virtual void setWSTO(std::int32_t value);
    virtual void setSTO(std::int32_t value);
    virtual void setWRTO(std::int32_t value);
    virtual void setRTO(std::int32_t value);
    virtual void setWETO(std::int32_t value);
    /// Sets "comBuffer" to the buffer's `getParams` text.
    virtual bool updateBufferParams();
    /// Puts the time-outs into effect (nothing here).
    virtual void applyTimeouts();

    CcommBuffer& buffer() { return *m_buffer; }

protected:
    /// Stores one time-out, then `applyTimeouts`.
    void setTimeout(std::int32_t Ttimeouts::*field, std::int32_t value);

    Ttimeouts m_timeouts;
    CcommBuffer* m_buffer;
    std::string m_bufferText;
};
