/*
 * Caches the processes read from the platform's process table plus a final "_Total" entry with id
 * 0, to which every process's time is added. list rebuilds the cache when asked to refresh or when
 * it is empty, and searchProc finds an entry by exact name.
 */
#include "CprocessList.h"

#include "Clog.h"
#include "platform/PprocessList.h"

CprocessList::CprocessList() = default;
CprocessList::CprocessList(const CprocessList& other) = default;
CprocessList& CprocessList::operator=(const CprocessList& other) = default;
CprocessList::~CprocessList() = default;

const CprocessList::TprocList& CprocessList::list(bool refresh) const
{
    if (refresh)
        m_list.clear();
    if (m_list.empty())
        _buildList();
    return m_list;
}

// The result points into the cache and becomes invalid with the next refresh.
const CprocessList::Tproc* CprocessList::searchProc(const std::string& name, bool refresh) const
{
    for (const Tproc& proc : list(refresh))
        if (proc.name == name)
            return &proc;
    return nullptr;
}

bool CprocessList::_buildList() const
{
    m_list.clear();
    std::vector<platform::TprocessRecord> records;
    const int error = platform::readProcessTable(records);
    if (error != 0) {
        Clog(ClogDefs::LT_ERROR, 400)
            << "Build process list: reading /proc failed with error code: " << error << ".";
        // On failure the cache stays empty, so the next list call tries again.
        return false;
    }
    m_list.reserve(records.size() + 1);
    Tproc total;
    total.name = "_Total";
    total.id = 0;
    for (platform::TprocessRecord& record : records) {
        Tproc proc;
        proc.name = std::move(record.name);
        proc.id = record.id;
        proc.time = record.timeMs;
        total.time += proc.time;
        m_list.push_back(std::move(proc));
    }
    m_list.push_back(std::move(total));
    return true;
}
