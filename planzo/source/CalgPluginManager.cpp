/*
 * Keeps the process-wide registry of loaded algorithm plug-ins and of the graphs that hold their
 * nodes, reached through a singleton created on first use. A plug-in is registered from its
 * description file, and its record loads the library. Algorithm nodes are then created, or cloned,
 * by algorithm name and plug-in name. Removing a plug-in first deletes its algorithms' nodes from
 * the registered graphs, so only graphs in the list are reached. The mutating calls and the graph
 * list take one class-wide lock, which Instance also takes while the singleton is created.
 */
#include "CalgPluginManager.h"

#include "CalgGraph.h"
#include "CalgNode.h"
#include "CalgSubGraph.h"
#include "CalgThrow.h"
#include "CpropItem.h"
#include "Csingleton.h"
#include "Ctools.h"

#include <algorithm>
#include <loki/Singleton.h>
#include <memory>
#include <set>

namespace alg {

namespace {

// Constant-initialised, so it exists before any code of the library runs.
core::CclassLock s_classLock;

// Created with new, destroyed at exit by Loki's default lifetime; only this source names the
// holder, so no other module instantiates a second one.
using Tholder = Loki::SingletonHolder<CalgPluginManager, Loki::CreateUsingNew>;

const char* const kLanguage = "de";

} // namespace

core::CclassLock& CalgPluginManager::classLock()
{
    return s_classLock;
}

CalgPluginManager& TheAlgPluginManager::Instance()
{
    // The lock guards first creation, so two threads calling Instance at once cannot both build
    // the holder's object.
    core::CclassLockGuard guard(CalgPluginManager::classLock());
    return Tholder::Instance();
}

CalgPluginManager::CalgPluginManager() = default;

// The members go in reverse order: the graph list first, then the plug-in records.
CalgPluginManager::~CalgPluginManager() = default;

// Plug-in records are copied as records and the graph list as plain pointers, so both managers
// name the same graphs.
CalgPluginManager::CalgPluginManager(const CalgPluginManager& other)
    : m_releaseMode(other.m_releaseMode)
    , m_plugins(other.m_plugins)
    , m_graphs(other.m_graphs)
{
}

CalgPluginManager& CalgPluginManager::operator=(const CalgPluginManager& other)
{
    if (&other != this) {
        m_releaseMode = other.m_releaseMode;
        m_plugins = other.m_plugins;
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
    // A graph registered twice is listed twice; unregisterGraph removes one matching entry per
    // call.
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
    // Returns a copy made under the lock, so the caller's list does not change when graphs are
    // later registered or removed.
    return m_graphs;
}

const CalgPluginManager::TpluginList& CalgPluginManager::loadedPlugins() const
{
    return m_plugins;
}

CalgPluginManager::CalgPlugin* CalgPluginManager::findPlugin(const std::string& name)
{
    for (CalgPlugin& plugin : m_plugins) {
        if (plugin.pluginName() == name)
            return &plugin;
    }
    return nullptr;
}

void CalgPluginManager::registerPlugin(const std::string& xalgFile)
{
    core::CclassLockGuard guard(classLock());
    const std::string path = Ctools::fsRelPath2Abs(xalgFile);
    for (const CalgPlugin& plugin : m_plugins) {
        // A file counts as already registered when its absolute path matches, or when the stored
        // file's name equals the argument as given: "a.xalg" is refused once "/p/a.xalg" is
        // loaded.
        if (plugin.pluginFile() == path || Ctools::fsFileFromName(plugin.pluginFile()) == xalgFile)
            CORE_THROW_NOSITE(
                CalgThrow(CalgThrow::ERR_PLUGIN_ALREADY_REGISTERED, std::c_empty) << path);
    }
    // Building the record parses the description and loads the library; only after that is the
    // plug-in's own name known, for the second duplicate check.
    CalgPlugin plugin(path, m_releaseMode, kLanguage);
    if (findPlugin(plugin.pluginName()))
        CORE_THROW_NOSITE(
            CalgThrow(CalgThrow::ERR_PLUGIN_ALREADY_REGISTERED, std::c_empty) << path);
    m_plugins.push_back(plugin);
}

std::vector<std::string> CalgPluginManager::registerPlugins(const std::string& dir)
{
    std::vector<std::string> registered;
    if (dir.empty())
        return registered;
    const std::string folder = Ctools::fsRelPath2Abs(dir);
    // Each match is registered on its own. A file that throws is left out of the result, which
    // holds the absolute paths of the files that did register.
    for (const std::string& file : Ctools::fsGetFileList(folder, "*.xalg", false)) {
        try {
            registerPlugin(file);
            registered.push_back(Ctools::fsRelPath2Abs(file));
        } catch (const CthrowBase&) {
            // Skipped: the returned list tells the caller which files are missing.
        }
    }
    return registered;
}

template <class F> void CalgPluginManager::forEachGraph(F visit)
{
    // Visiting a graph may destroy others (a cleared sub-graph node takes its inner graph
    // along, which leaves the list): each turn looks for the next graph not yet visited in the
    // list as it is now.
    std::set<const CalgGraph*> visited;
    // Example: with graphs A, B and C listed, if visiting A destroys B, the next turn scans A and
    // C, skips the visited A and takes C; no graph is visited twice.
    for (;;) {
        CalgGraph* next = nullptr;
        for (CalgGraph* graph : m_graphs) {
            if (!visited.count(graph)) {
                next = graph;
                break;
            }
        }
        if (!next)
            return;
        visited.insert(next);
        visit(*next);
    }
}

void CalgPluginManager::unregisterPlugin(const std::string& pluginName)
{
    core::CclassLockGuard guard(classLock());
    const auto it = std::find_if(m_plugins.begin(), m_plugins.end(),
        [&](const CalgPlugin& p) { return p.pluginName() == pluginName; });
    if (it == m_plugins.end())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_PLUGIN_NAME, std::c_empty) << pluginName);
    // Nodes of each algorithm the plug-in reported are deleted from every registered graph before
    // the record, and with it possibly the library, is erased.
    for (const std::string& algName : it->algorithms())
        forEachGraph([&](CalgGraph& graph) { graph.deleteNodes(algName); });
    m_plugins.erase(it);
}

void CalgPluginManager::unregisterPlugins()
{
    core::CclassLockGuard guard(classLock());
    // Every graph is cleared before the plug-in records go, so no registered graph keeps a node of
    // a removed plug-in.
    forEachGraph([](CalgGraph& graph) { graph.clear(); });
    m_plugins.clear();
}

CalgNode* CalgPluginManager::createAlg(const std::string& algName, const std::string& pluginName)
{
    CalgPlugin* plugin = findPlugin(pluginName);
    if (!plugin)
        CORE_THROW_NOSITE(
            CalgThrow(CalgThrow::ERR_ALG_CREATE_PLUGIN, std::c_empty) << algName << pluginName);
    if (!plugin->hasAlgorithm(algName))
        CORE_THROW_NOSITE(
            CalgThrow(CalgThrow::ERR_ALG_CREATE_NAME, std::c_empty) << algName << pluginName);
    // The returned node belongs to the caller. It is tagged with the plug-in name so that cloneAlg
    // and the XML writer can recreate it.
    CalgNode* node = plugin->create(algName);
    node->setPlugin(pluginName);
    return node;
}

CalgNode* CalgPluginManager::cloneAlg(const CalgNode* node)
{
    std::unique_ptr<CalgNode> copy;
    // Only nodes whose type is not 0 are tried as sub-graphs. A sub-graph copy gets the same name
    // and a copy of the inner graph; any other node is created anew from its plug-in.
    const CalgSubGraph* sub = node->type() != 0 ? dynamic_cast<const CalgSubGraph*>(node) : nullptr;
    if (sub) {
        std::unique_ptr<CalgSubGraph> graph(new CalgSubGraph);
        graph->setName(sub->name());
        graph->setGraph(sub->subGraph());
        copy = std::move(graph);
    } else {
        copy.reset(createAlg(node->name(), node->plugin()));
    }
    const Cproperty::TpropList& from = node->prGetList();
    const Cproperty::TpropList& to = copy->prGetList();
    // Properties are matched by position and copied up to the end of the shorter list; unique_ptr
    // frees the copy if a property copy throws.
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
        to[i]->setVal(from[i]->getVal(), true);
    return copy.release();
}

} // namespace alg
