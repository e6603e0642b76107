#pragma once

#include "CcommSerial.h"
#include "detrel_0015_export.h"
#include "protocol/Cquenta.h"

#include <cstdint>
#include <string>

/// The declarations of the trigger box's commands.
class DETREL_EXPORT Cquenta_trgBoxDefs
{
public:
    /// The box's status, from the data of the reply to "RS  ".
    struct Tstatus
    {
        std::uint8_t automatic = 0; ///< offset 0: "A" 1, "E" 0
        std::uint8_t channel = 0; ///< offset 2: one hexadecimal digit
        std::uint8_t flag3 = 0; ///< always 0
        std::int32_t value = 0; ///< offsets 13 to 19: "LongDez"
        std::uint8_t autoChannel = 0; ///< offset 21: one hexadecimal digit
        std::int32_t triggerMode = 0; ///< offset 26: "E" 0, "I" 1, "X" 2
        std::int32_t mode2 = 0; ///< offset 28: "E" 0, "I" 1, "X" 2
        std::int32_t internSource = 0; ///< offset 30: "0", "1", "2"
    };
};

/// The trigger box's commands over the telegram protocol. Each is one exchange; protocol and
/// line errors pass through, data that do not fit are refused with `CthrowQuenta`
/// ERR_protDATA (ERR_protHEXASCII for a bad hexadecimal digit).
class DETREL_EXPORT Cquenta_trgBox : public protocol::Cquenta,
                                     public CcommSerialDefs,
                                     public Cquenta_trgBoxDefs
{
public:
    Cquenta_trgBox() = default;

    /// "RS  ": the status record. The reply needs at least 31 data characters; a field whose
    /// character is not one of its letters leaves the record's field unchanged.
    void readStatus(Tstatus& status);
    /// "RGD ": the identification text (see `identification`).
    void readIdentification();
    /// "RVT ": the divider ("LongDez" at offset 0).
    void readDivider(std::int32_t& value);
    /// "SVT ": sends the divider as "LongDez" (-999999 to 999999).
    void setDivider(std::int32_t value);
    /// "RZ  ": the counter ("LongDez").
    void readCounter(std::int32_t& value);
    /// "RTW ": the return period ("LongDez").
    void readReturnPeriod(std::int32_t& value);
    /// "RI  ": bits 0 to 3 from the characters 0 to 3 (any character but "0" sets its bit); the
    /// data must go on after them (ERR_protDATA "RI").
    void readInput(std::uint8_t& state);
    /// "RO  ": bits 0 to 3 from the characters 0 to 3, bits 4 to 7 from 5 to 8; the data must go
    /// on after them (ERR_protDATA "RO").
    void readOutput(std::uint8_t& state);

    const std::string& identification() const { return m_identification; }

private:
    std::int32_t readLongDez(const std::string& command);
    std::uint8_t readBits(const std::string& command, const char* name, int count);

    std::string m_identification;
};
