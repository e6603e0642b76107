#pragma once

#include "CbaseVecN.h"
#include "CdynamicLibrary.h"
#include "planzo_0015_export.h"

#include <list>
#include <map>
#include <string>
#include <vector>

class CxmlNode;

namespace core {
class CclassLock;
} // namespace core
namespace Loki {
template <class T> struct CreateUsingNew;
} // namespace Loki

namespace alg {

class CalgGraph;
class CalgNode;

/// The process-wide manager of algorithm plug-ins, reached through `TheAlgPluginManager`.
///
/// A plug-in is a library with three C exports ("getPluginName", "getAlgNames", "createAlg")
/// and a ".xalg" description that names the library and gives its version, display texts,
/// authors and the algorithms with their display names and descriptions. Plug-ins are loaded
/// only from the descriptions and folders the host names; a debug build or a library whose
/// version tag is incompatible with this library's is refused before it is loaded.
///
/// The manager also keeps the list of every live graph (each graph registers itself in its
/// constructors and unregisters in its destructor), so that the nodes of a plug-in can be taken
/// out of all graphs, and it makes the node copies when a graph is copied (`cloneAlg`).
///
/// Concurrency: registration, unregistration and the release-mode setter hold the class lock
/// (`classLock()`). `createAlg` and `cloneAlg` take no lock: nodes must not be created on one
/// thread while plug-ins are registered or unregistered on another, and a node created outside
/// a graph must not outlive its plug-in (its code lives in the plug-in's library).
///
/// Lifetime: the manager lives until process exit, where it unloads the libraries; graphs that
/// hold plug-in nodes must be destroyed before. A use after its destruction throws
/// `std::logic_error` ("Dead Reference Detected").
class PLANZO_EXPORT CalgPluginManager
{
public:
    /// One loaded plug-in: its description and its library (shared by copies of the record; the
    /// last copy to go unloads it).
    class PLANZO_EXPORT CalgPlugin
    {
    public:
        /// The library's "getPluginName": the plug-in's name (null counts as "").
        using TgetPluginName = const char* (*)();
        /// The library's "getAlgNames": appends the names of its algorithms.
        using TgetAlgNames = void (*)(std::vector<std::string>&);
        /// The library's "createAlg": a new node of the named algorithm, owned by the caller.
        using TcreateAlg = CalgNode* (*)(const std::string&);

        /// Reads the description `xalgFile`, loads its library and matches the two, taking the
        /// texts of `language`; in release mode descriptions are not read (their entries stay
        /// empty). Throws:
        /// - `CthrowBase` ERR_FILEOPEN (14) with the path when the file cannot be opened, and
        ///   the XML reader's errors for a malformed document;
        /// - `CalgThrow` 43 (the absolute path, a German reason) for a fault of the description
        ///   or of the match between description and library;
        /// - `CthrowdynamicLibrary` 30 (debug build) or 28 (incompatible version) with the
        ///   library's path, the loader's errors, and 34 for a missing export.
        CalgPlugin(const std::string& xalgFile, bool releaseMode, const std::string& language);
        CalgPlugin(const CalgPlugin& other);
        CalgPlugin& operator=(const CalgPlugin& other);
        ~CalgPlugin();

        /// The absolute path of the description.
        const std::string& pluginFile() const { return m_pluginFile; }
        /// The absolute path of the library.
        const std::string& dllFile() const { return m_dllFile; }
        /// The folder of external descriptions: "<description folder>/doc_<language>_<base>".
        const std::string& htmlPath() const { return m_htmlPath; }
        const std::string& version() const { return m_version; }
        const std::string& displayName() const { return m_displayName; }
        const std::string& brief() const { return m_brief; }
        /// The authors, one word each, in file order.
        const std::vector<std::string>& autors() const { return m_authors; }
        const std::string& lastChanged() const { return m_lastChanged; }
        /// The algorithm names the library reports, in its order.
        const std::vector<std::string>& algorithms() const { return m_algorithms; }
        bool releaseMode() const { return m_releaseMode; }
        const std::string& language() const { return m_language; }

        /// The display name of algorithm `alg`; `CalgThrow` 49 with `alg` when it has none.
        const std::string& algDisplayName(const std::string& alg) const;
        /// The description of algorithm `alg` (empty in release mode); 49 when it has none.
        const std::string& algDescription(const std::string& alg) const;

        /// The plug-in's name, asked from the library on every call; "" for a null answer.
        std::string pluginName() const;
        /// True when the library reports algorithm `alg`.
        bool hasAlgorithm(const std::string& alg) const;

    private:
        friend class CalgPluginManager;

        CalgPlugin();
        [[noreturn]] void fail(const std::string& reason) const;
        void readFileInfo(const CxmlNode& root);
        void readAlgInfo(const CxmlNode& root);
        /// Checks the module file, loads the library and asks it for its algorithms.
        void readLib();
        /// Every reported algorithm needs a display name and a description entry, and every
        /// described one must be reported.
        void matchDescriptions() const;
        /// A new node of `alg` from the library; `CalgThrow` 46 when the library throws or
        /// answers null.
        CalgNode* create(const std::string& alg) const;

        TgetPluginName m_getPluginName = nullptr;
        TcreateAlg m_createAlg = nullptr;
        bool m_releaseMode = true;
        std::string m_language;
        std::string m_pluginFile;
        std::string m_dllFile;
        std::string m_htmlPath;
        std::string m_version;
        std::string m_displayName;
        std::string m_brief;
        std::vector<std::string> m_authors;
        std::string m_lastChanged;
        CdynamicLibrary m_library;
        std::vector<std::string> m_algorithms;
        std::map<std::string, std::string> m_algDisplayNames;
        std::map<std::string, std::string> m_algDescriptions;
    };
    using TpluginList = std::list<CalgPlugin>;

    /// Copies the release mode, the plug-in records (sharing their libraries) and the graph
    /// pointers.
    CalgPluginManager(const CalgPluginManager& other);
    /// As the copy constructor; assignment to itself changes nothing.
    CalgPluginManager& operator=(const CalgPluginManager& other);

    /// Whether plug-ins are read as release builds (true in a new manager): then their
    /// algorithm descriptions are not read.
    bool releaseMode() const;
    /// Sets the release mode, under the class lock.
    void setReleaseMode(bool releaseMode);

    /// Reads, loads and checks the plug-in described by `xalgFile` (made absolute against the
    /// working directory) and appends it, under the class lock. Throws `CalgThrow` 44 with the
    /// absolute path when a registered plug-in has that description file (or one whose file
    /// name equals `xalgFile`) or answers the same plug-in name, and what `CalgPlugin`'s
    /// constructor throws. A failure leaves the registry unchanged.
    void registerPlugin(const std::string& xalgFile);
    /// Registers every "*.xalg" file of the folder `dir` (not its sub-folders), in name order;
    /// a file whose registration throws a `CthrowBase` is skipped silently. Returns the absolute
    /// paths of the descriptions registered; an empty `dir` gives an empty list.
    std::vector<std::string> registerPlugins(const std::string& dir);
    /// Deletes, in every registered graph, every node whose `name()` is one of the plug-in's
    /// algorithm names (whatever plug-in made it), then drops the plug-in (unloading its library
    /// with the last copy of its record). `CalgThrow` 45 with the name for an unknown plug-in.
    void unregisterPlugin(const std::string& pluginName);
    /// Clears every registered graph, then drops all plug-ins.
    void unregisterPlugins();
    /// The registered plug-ins, in registration order.
    const TpluginList& loadedPlugins() const;

    /// A new node of algorithm `algName` of plug-in `pluginName`, owned by the caller, with its
    /// plug-in name set. `CalgThrow` 47 (algName, pluginName) for an unknown plug-in, 48 (the
    /// same) when the plug-in does not report the algorithm, 46 (algName, "unbekannt.") when the
    /// library's creator throws or answers null.
    CalgNode* createAlg(const std::string& algName, const std::string& pluginName);
    /// A new node of `node`'s algorithm (a new `CalgSubGraph` with a copy of the inner graph for
    /// a sub-graph node) with `node`'s property values, paired by position; owned by the caller.
    /// The copy has a new id and data items of its own.
    CalgNode* cloneAlg(const CalgNode* node);

    /// Appends `graph` to the graph list (no check for duplicates), under the class lock.
    void registerGraph(CalgGraph* graph);
    /// Removes the first entry equal to `graph`, under the class lock; an unknown pointer
    /// changes nothing.
    void unregisterGraph(CalgGraph* graph);
    /// A copy of the graph list, in registration order.
    CbaseVecN<CalgGraph*> graphs() const;

    /// The lock of the manager's class; it is made while the library loads and never destroyed.
    static core::CclassLock& classLock();

protected:
    friend class TheAlgPluginManager;
    friend struct Loki::CreateUsingNew<CalgPluginManager>;
    CalgPluginManager();
    /// Frees the graph list without touching the graphs, then the plug-in records.
    ~CalgPluginManager();

private:
    /// The first plug-in whose library answers `name`, or null.
    CalgPlugin* findPlugin(const std::string& name);
    /// Calls `visit` once for every graph registered now or still registered when its turn
    /// comes: graphs that leave the list meanwhile (destroyed by the visit of another) are never
    /// visited, and none is skipped.
    template <class F> void forEachGraph(F visit);

    bool m_releaseMode = true;
    TpluginList m_plugins;
    CbaseVecN<CalgGraph*> m_graphs;
};

/// The one manager: created with `new` on the first `Instance()` (under the class lock, so two
/// threads cannot make two) and destroyed at process exit; a call after that throws
/// `std::logic_error` ("Dead Reference Detected").
class PLANZO_EXPORT TheAlgPluginManager
{
public:
    static CalgPluginManager& Instance();
};

} // namespace alg
