/*
 * Lists running processes by name and id, read from the platform process table, and finds an id by
 * program name. An object is valid only if the table was readable when it was built. updateLst
 * refreshes the list, and searchID matches names while ignoring case and a program extension.
 */
#include "ClstProc.h"

#include "platform/PprocessList.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <locale>
#include <ostream>

namespace {

// The standard indices of the process object and of its id counter.
constexpr std::int32_t s_processIndex = 230;
constexpr std::int32_t s_processIdIndex = 784;

// `name` without its program extension (see searchID in the header).
std::string withoutExtension(const std::string& name)
{
    // The extension search starts at the first dot.
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos)
        return name;
    const std::string lower = boost::algorithm::to_lower_copy(name, std::locale::classic());
    // For example, "Tool.EXE" lowercases to "tool.exe", ".exe" is found at 4 and "Tool" is
    // returned in its original case.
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
    // isValid reports true only once both indices differ from -1.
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
    // The list is cleared first, so a failed update leaves it empty.
    m_entries.clear();
    if (!isValid())
        return false;
    std::vector<platform::TprocessRecord> records;
    // Any nonzero result from readProcessTable counts as failure.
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
    // The first match in table order wins; -1 means no match or an invalid object.
    for (const Tentry& entry : m_entries)
        if (boost::algorithm::iequals(entry.first, name, std::locale::classic()))
            return entry.second;
    return -1;
}

void ClstProc::dump(std::ostream& out) const
{
    if (!isValid())
        return;
    // Writes one "name: (id)" line per entry.
    for (const Tentry& entry : m_entries)
        out << entry.first << ": (" << entry.second << ")\n";
}
