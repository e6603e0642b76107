#include "ClstProc.h"

#include "platform/PprocessList.h"

#include <ostream>

namespace {

// The standard indices of the process object and of its id counter.
constexpr std::int32_t s_processIndex = 230;
constexpr std::int32_t s_processIdIndex = 784;

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = lowerAscii(c);
    return text;
}

// `name` without its program extension (see searchID in the header).
std::string withoutExtension(const std::string& name)
{
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos)
        return name;
    const std::string lower = lowered(name);
    for (const char* ext : { ".com", ".exe", ".sys", ".bat" }) {
        const std::size_t at = lower.find(ext, dot);
        if (at != std::string::npos)
            return name.substr(0, at);
    }
    return name;
}

} // namespace

ClstProc::ClstProc()
{
    initCounts();
}

ClstProc::ClstProc(const ClstProc& other) = default;
ClstProc& ClstProc::operator=(const ClstProc& other) = default;
ClstProc::~ClstProc() = default;

const char* ClstProc::strProcess()
{
    return "Process";
}

const char* ClstProc::strProcessID()
{
    return "ID Process";
}

void ClstProc::initCounts()
{
    // The process table stands in for the performance data; when it can be read, the object and
    // the counter exist under their standard indices.
    if (!platform::processTableReadable())
        return;
    m_objectIndex = s_processIndex;
    m_counterIndex = s_processIdIndex;
}

bool ClstProc::isValid() const
{
    return m_objectIndex != -1 && m_counterIndex != -1;
}

bool ClstProc::updateLst() const
{
    return _updateLst();
}

bool ClstProc::_updateLst() const
{
    m_entries.clear();
    if (!isValid())
        return false;
    std::vector<platform::TprocessRecord> records;
    if (platform::readProcessTable(records) != 0)
        return false;
    m_entries.reserve(records.size());
    for (platform::TprocessRecord& record : records)
        m_entries.emplace_back(std::move(record.name), record.id);
    return true;
}

std::size_t ClstProc::size() const
{
    return m_entries.size();
}

std::int32_t ClstProc::searchID(std::string name) const
{
    if (!isValid())
        return -1;
    name = withoutExtension(name);
    for (const Tentry& entry : m_entries)
        if (equalNoCase(entry.first, name))
            return entry.second;
    return -1;
}

void ClstProc::dump(std::ostream& out) const
{
    if (!isValid())
        return;
    for (const Tentry& entry : m_entries)
        out << entry.first << ": (" << entry.second << ")\n";
}
