/*
 * Reads and sets values of a device through Cquenta's telegrams: each reader sends a
 * four-character command with readData and decodes the reply's data at fixed places, and
 * setDivider sends a signed seven-character number with writeData. A reply too short for RS, RI or
 * RO, or a number field that does not parse, throws ERR_protDATA.
 */
#include "protocol/Cquenta_trgBox.h"

#include "protocol/CthrowQuenta.h"
#include "stdEmpty.h"

namespace {

[[noreturn]] void dataError(const char* extra)
{
    CORE_THROW(CthrowQuenta("quenta", CthrowQuenta::ERR_protDATA, extra));
}

/// The mode letters "E", "I", "X" as 0, 1, 2; any other character keeps `field`.
void modeLetter(unsigned char c, std::int32_t& field)
{
    if (c == 'E')
        field = 0;
    else if (c == 'I')
        field = 1;
    else if (c == 'X')
        field = 2;
}

} // namespace

void Cquenta_trgBox::readStatus(Tstatus& status)
{
    Tbytes data;
    readData("RS  ", data);
    // RS needs 31 bytes: a status letter at 0, hex digits at 2 and 21, a signed number at 13 to
    // 19, mode letters at 26 and 28 and a source digit at 30; an unknown letter or digit leaves
    // its field unchanged.
    if (data.size() < 31)
        dataError("RS");
    const unsigned char* d = data.data();
    if (d[0] == 'A')
        status.automatic = 1;
    else if (d[0] == 'E')
        status.automatic = 0;
    status.channel = static_cast<std::uint8_t>(hexValue(d[2]));
    status.flag3 = 0;
    const unsigned char* pos = d + 13;
    status.value = decodeLongDez(pos, d + data.size());
    status.autoChannel = static_cast<std::uint8_t>(hexValue(d[21]));
    modeLetter(d[26], status.triggerMode);
    modeLetter(d[28], status.mode2);
    if (d[30] >= '0' && d[30] <= '2')
        status.internSource = d[30] - '0';
}

void Cquenta_trgBox::readIdentification()
{
    Tbytes data;
    readData("RGD ", data);
    m_identification.assign(data.begin(), data.end());
}

std::int32_t Cquenta_trgBox::readLongDez(const std::string& command)
{
    Tbytes data;
    readData(command, data);
    // The first seven characters hold the number; any bytes after them are ignored.
    const unsigned char* pos = data.data();
    return decodeLongDez(pos, data.data() + data.size());
}

void Cquenta_trgBox::readDivider(std::int32_t& value)
{
    value = readLongDez("RVT ");
}

void Cquenta_trgBox::setDivider(std::int32_t value)
{
    Tbytes data;
    encodeLongDez(value, data);
    writeData("SVT ", data);
}

void Cquenta_trgBox::readCounter(std::int32_t& value)
{
    value = readLongDez("RZ  ");
}

void Cquenta_trgBox::readReturnPeriod(std::int32_t& value)
{
    value = readLongDez("RTW ");
}

std::uint8_t Cquenta_trgBox::readBits(const std::string& command, const char* name, int count)
{
    Tbytes data;
    readData(command, data);
    // The state characters, a separator between the two groups of "RO  ", and at least one
    // character after the last state character.
    const std::size_t needed = count == 4 ? 5 : 10;
    if (data.size() < needed)
        dataError(name);
    std::uint8_t state = 0;
    for (int bit = 0; bit < count; ++bit) {
        // For eight bits the character at 4 separates the groups, so bits 4 to 7 come from
        // positions 5 to 8; any character but '0' sets its bit, e.g. "1000 0001" plus one more
        // character gives 0x81.
        const std::size_t at = bit < 4 ? bit : bit + 1;
        if (data[at] != '0')
            state |= static_cast<std::uint8_t>(1u << bit);
    }
    return state;
}

void Cquenta_trgBox::readInput(std::uint8_t& state)
{
    state = readBits("RI  ", "RI", 4);
}

void Cquenta_trgBox::readOutput(std::uint8_t& state)
{
    state = readBits("RO  ", "RO", 8);
}
