#include "CalgPluginManager.h"

#include "Csingleton.h"

#include <algorithm>
#include <loki/Singleton.h>

namespace alg {

namespace {

// Constant-initialised, so it exists before any code of the library runs.
core::CclassLock s_classLock;

// Created with new, destroyed at exit by Loki's default lifetime; only this source names the
// holder, so no other module instantiates a second one.
using Tholder = Loki::SingletonHolder<CalgPluginManager, Loki::CreateUsingNew>;

} // namespace

core::CclassLock& CalgPluginManager::classLock()
{
    return s_classLock;
}

CalgPluginManager& TheAlgPluginManager::Instance()
{
    core::CclassLockGuard guard(CalgPluginManager::classLock());
    return Tholder::Instance();
}

CalgPluginManager::CalgPluginManager() = default;

CalgPluginManager::~CalgPluginManager() = default;

CalgPluginManager::CalgPluginManager(const CalgPluginManager& other)
    : m_releaseMode(other.m_releaseMode)
    , m_graphs(other.m_graphs)
{
}

CalgPluginManager& CalgPluginManager::operator=(const CalgPluginManager& other)
{
    if (&other != this) {
        m_releaseMode = other.m_releaseMode;
        m_graphs = other.m_graphs;
    }
    return *this;
}

bool CalgPluginManager::releaseMode() const
{
    return m_releaseMode;
}

void CalgPluginManager::setReleaseMode(bool releaseMode)
{
    core::CclassLockGuard guard(classLock());
    m_releaseMode = releaseMode;
}

void CalgPluginManager::registerGraph(CalgGraph* graph)
{
    core::CclassLockGuard guard(classLock());
    m_graphs.push_back(graph);
}

void CalgPluginManager::unregisterGraph(CalgGraph* graph)
{
    core::CclassLockGuard guard(classLock());
    const auto it = std::find(m_graphs.begin(), m_graphs.end(), graph);
    if (it != m_graphs.end())
        m_graphs.erase(it);
}

CbaseVecN<CalgGraph*> CalgPluginManager::graphs() const
{
    core::CclassLockGuard guard(classLock());
    return m_graphs;
}

} // namespace alg
