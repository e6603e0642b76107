#pragma once

// Algorithm nodes for the graph tests: slots as a test declares them, a calculation that adds
// the node's increment to a value passed along, and failures on request.

#include "CalgDataPrimitive.h"
#include "CalgGraph.h"
#include "CalgNode.h"
#include "CalgThrow.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace algTest {

/// A node with `sources` plain source slots and `results` plain result slots, each holding a
/// `CalgDataPrimitive<double>`. `calculate` writes the sum of the source values plus `add` into
/// every result and appends its name to `trace` when one is set.
class TtestNode : public alg::CalgNode
{
public:
    enum enFail { FAIL_NONE, FAIL_FRAMEWORK, FAIL_FOREIGN };

    TtestNode(std::string name, unsigned sources, unsigned results, double add = 1.0)
        : m_name(std::move(name))
        , m_add(add)
    {
        for (unsigned i = 0; i < sources; ++i)
            addSourceData(new alg::CalgDataPrimitive<double>);
        for (unsigned i = 0; i < results; ++i)
            addResultData(new alg::CalgDataPrimitive<double>);
    }

    void calculate() override
    {
        ++calculated;
        if (trace)
            trace->push_back(m_name);
        if (fail == FAIL_FRAMEWORK)
            throw alg::CalgThrow(alg::CalgThrow::ERR_IMAGE_INVALID, std::c_empty);
        if (fail == FAIL_FOREIGN)
            throw std::runtime_error("kaputt");
        double sum = m_add;
        for (unsigned i = 0; i < sourceSlotCount(); ++i)
            sum += value(sourceSlot(i));
        for (unsigned i = 0; i < resultSlotCount(); ++i) {
            if (!resultIsPipe(i))
                set(resultSlot(i), sum);
        }
    }
    void init() override { ++inits; }
    std::string name() const override { return m_name; }

    static double value(const alg::CalgDataContainer& c)
    {
        return static_cast<const alg::CalgDataPrimitive<double>&>(c.data()).value();
    }
    static void set(alg::CalgDataContainer& c, double v)
    {
        static_cast<alg::CalgDataPrimitive<double>&>(c.data()).setValue(v);
    }

    // The protected slot declarations, for tests that build other shapes.
    using CalgNode::addAltSourceData;
    using CalgNode::addPipeData;
    using CalgNode::addResultData;
    using CalgNode::addSourceData;
    using CalgNode::clearData;

    std::vector<std::string>* trace = nullptr;
    enFail fail = FAIL_NONE;
    int inits = 0;
    std::atomic<int> calculated { 0 };

private:
    std::string m_name;
    double m_add;
};

/// Records the events of a graph as (event, node name or edge text).
class TgraphEvents : public Cobserver
{
public:
    explicit TgraphEvents(const alg::CalgGraph& graph) { ooConnect(graph, false); }

    std::vector<std::pair<int, std::string>> events;
    std::function<void(const alg::CalgGraph::CobsData&)> onEvent;

protected:
    void obsUpdate(const CobsObject&, int, const void* data) override
    {
        const auto& record = *static_cast<const alg::CalgGraph::CobsData*>(data);
        std::string what;
        if (record.node())
            what = record.node()->name();
        if (record.edge()) {
            what = record.edge()->nodeFrom()->name() + ":"
                + std::to_string(record.edge()->slotFrom()) + ">" + record.edge()->nodeTo()->name()
                + ":" + std::to_string(record.edge()->slotTo());
        }
        events.emplace_back(int(record.type()), what);
        if (onEvent)
            onEvent(record);
    }
};

} // namespace algTest
