#pragma once

#include "CbaseVecN.h"
#include "planzo_0015_export.h"

namespace core {
class CclassLock;
} // namespace core
namespace Loki {
template <class T> struct CreateUsingNew;
} // namespace Loki

namespace alg {

class CalgGraph;

/// The process-wide manager of algorithm plug-ins, reached through `TheAlgPluginManager`. It
/// keeps the list of every live graph (each graph registers itself in its constructors and
/// unregisters in its destructor), so that the nodes of a plug-in can be taken out of all
/// graphs. One class lock (`classLock()`) guards the manager's lists and release mode.
class PLANZO_EXPORT CalgPluginManager
{
public:
    CalgPluginManager(const CalgPluginManager& other);
    CalgPluginManager& operator=(const CalgPluginManager& other);

    /// Whether plug-ins are read as release builds (true in a new manager).
    bool releaseMode() const;
    /// Sets the release mode, under the class lock.
    void setReleaseMode(bool releaseMode);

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
    /// Frees the graph list without touching the graphs.
    ~CalgPluginManager();

private:
    bool m_releaseMode = true;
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
