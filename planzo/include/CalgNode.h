#pragma once

#include "CalgDataContainer.h"
#include "CbaseVecN.h"
#include "Cproperty.h"
#include "planzo_0015_export.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace alg {

class CalgGraph;
class CalgPluginManager;
class Calg_io;

/// One algorithm of a graph: numbered source slots (inputs) and result slots (outputs), each
/// holding a shared data handle. Concrete algorithms live in plug-in libraries; they declare
/// their slots once, in their constructor, with the protected add operations, passing a new
/// item of the type the slot carries. A slot accepts only data of its own type afterwards.
///
/// A node is a property set: "Sequence-ID" (0 to 2147483647, orders the nodes of a graph level)
/// and "User_ID" (the name `CalgGraph::setNodeProperty` finds it by), then the algorithm's own
/// items. Slot errors are `CalgThrow` 24 (bad index, with the index), 28 (not a pipe), 36/37
/// (wrong data kind / element type). A node has no lock; different nodes may calculate on
/// different threads at once.
class PLANZO_EXPORT CalgNode : public Cproperty
{
public:
    /// Slot kinds.
    enum enSlotKind : std::int32_t {
        SLOT_ALTERABLE = 0, ///< an input the algorithm may change in place
        SLOT_PIPE = 1, ///< an input changed in place and passed on as the paired output
        SLOT_PLAIN = 2 ///< a read-only input, or an ordinary output
    };

    /// No slots, sequence id 0, user id "default", a new id, no plug-in name.
    CalgNode();
    CalgNode(const CalgNode&) = delete;
    CalgNode& operator=(const CalgNode&) = delete;
    /// Releases every slot's handle (an item goes with its last handle). Tells no graph.
    ~CalgNode() override;

    /// 0 for an algorithm node, 1 for a sub-graph.
    virtual int type() const;
    /// Called before the next calculation after the node was added or a property changed.
    virtual void init();
    /// Reads the source slots and fills the result slots.
    virtual void calculate() = 0;
    /// The algorithm's name as its plug-in knows it.
    virtual std::string name() const = 0;

    /// The identity made at construction ("<milliseconds>-<count>"), or the one a graph file
    /// gave.
    const std::string& id() const { return m_id; }
    const std::string& userId() const { return m_userId; }
    /// The plug-in that created the node; empty for nodes made otherwise.
    const std::string& plugin() const { return m_plugin; }
    int sequenceId() const { return m_sequenceId; }
    /// No range check.
    void setSequenceId(int id) { m_sequenceId = id; }

    unsigned sourceSlotCount() const { return unsigned(m_sources.size()); }
    unsigned resultSlotCount() const { return unsigned(m_results.size()); }
    CalgDataContainer& sourceSlot(unsigned i);
    const CalgDataContainer& sourceSlot(unsigned i) const;
    CalgDataContainer& resultSlot(unsigned i);
    const CalgDataContainer& resultSlot(unsigned i) const;
    bool sourceIsPipe(unsigned i) const;
    bool sourceIsAlterable(unsigned i) const;
    bool resultIsPipe(unsigned i) const;
    /// The result slot paired with pipe source slot `i`: 24 when `i` is no source slot, 28 when
    /// it is not a pipe.
    unsigned resultPipeIndex(unsigned i) const;

    /// Source slot `i` shares the item of `c` (a pipe slot passes it to its result slot too).
    /// 24 for a bad index, 36 (with i, the kind of c's item, the slot's kind) or 37 (likewise
    /// for the element types) when the item is of another class; the slots stay as they were.
    void setSourceData(unsigned i, const CalgDataContainer& c);
    /// As above for a new handle that takes ownership of `d` (null: an empty image item); when
    /// the check fails the item is deleted.
    void setSourceData(unsigned i, CalgData* d);

protected:
    /// Appends a plain source slot holding `d` (owned from then on).
    void addSourceData(CalgData* d);
    /// Appends an alterable source slot holding `d`.
    void addAltSourceData(CalgData* d);
    /// Appends a plain result slot holding `d`.
    void addResultData(CalgData* d);
    /// Appends a pipe source slot and a pipe result slot sharing one handle on `d`, and pairs
    /// them.
    void addPipeData(CalgData* d);
    /// Removes all slots and pairs.
    void clearData();

private:
    friend class CalgGraph;
    friend class CalgPluginManager;
    friend class Calg_io;

    struct Tslot
    {
        std::int32_t kind;
        CalgDataContainer data;
    };
    using Tpipe = std::pair<std::uint32_t, std::uint32_t>;

    void setId(const std::string& id) { m_id = id; }
    void setPlugin(const std::string& plugin) { m_plugin = plugin; }
    /// "<Ctools::msecHires() with 20 significant digits>-<s_nodeCount>"; counts up.
    static std::string genId();
    void append(CbaseVecN<Tslot>& slots, std::int32_t kind, CalgData* d);
    const Tslot& sourceRecord(unsigned i) const;
    const Tslot& resultRecord(unsigned i) const;

    CbaseVecN<Tslot> m_sources;
    CbaseVecN<Tslot> m_results;
    CbaseVecN<Tpipe> m_pipes;
    int m_sequenceId = 0;
    std::string m_userId;
    std::string m_id;
    std::string m_plugin;

    static std::atomic<std::uint32_t> s_nodeCount;
};

} // namespace alg
