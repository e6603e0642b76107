// Graph calculation: levels, hand-over along the edges, events, failures in both modes.
#include "CalgGraph.h"
#include "algTestNodes.h"
#include "testFiles.h"

#include <algorithm>
#include <memory>
#include <omp.h>

#include <gtest/gtest.h>

using alg::CalgGraph;
using alg::CalgThrow;
using algTest::TgraphEvents;
using algTest::TtestNode;

namespace {

using Tevents = std::vector<std::pair<int, std::string>>;

// Creates a test node on the heap and hands it to the graph, which owns it from then on; `trace`,
// when not null, is where the node writes its name as it runs, so tests can read the order of
// calculation.
TtestNode* add(CalgGraph& graph, const std::string& name, unsigned sources, unsigned results,
    std::vector<std::string>* trace)
{
    auto* node = new TtestNode(name, sources, results);
    node->trace = trace;
    graph.addNode(node);
    return node;
}

} // namespace

// An empty graph still records one event, type 5 with no name, and nothing else. The existing
// comment at the wide-level test calls this the start event.
TEST(CalgGraphCalculate, AnEmptyGraphOnlyStarts)
{
    CalgGraph graph;
    TgraphEvents events(graph);
    graph.calculate();
    EXPECT_EQ((Tevents { { 5, "" } }), events.events);
}

TEST(CalgGraphCalculate, AChainRunsLevelByLevelAndSharesItsResults)
{
    // Each expectation runs once serially and once in parallel, so both modes must give the same
    // levels, events and values.
    for (bool parallel : { false, true }) {
        SCOPED_TRACE(parallel);
        CalgGraph graph;
        graph.setCalculateParallel(parallel);
        TtestNode* a = add(graph, "A", 1, 1, nullptr);
        TtestNode* b = add(graph, "B", 1, 1, nullptr);
        TtestNode* c = add(graph, "C", 1, 1, nullptr);
        graph.connect(a, 0, b, 0);
        graph.connect(b, 0, c, 0);
        CalgGraph::Tlevels levels;
        // A→B→C has no two nodes on one level, so the sort gives three levels of one node each.
        ASSERT_TRUE(graph.topologicalSort(levels));
        ASSERT_EQ(3u, levels.size());

        TtestNode::set(a->sourceSlot(0), 10.0);
        TgraphEvents events(graph);
        graph.calculate();
        std::vector<int> types;
        for (const auto& e : events.events)
            types.push_back(e.first);
        // The start event, then one type-7 event per node in level order, then type 6, which the
        // existing comment at the wide-level test calls finished.
        EXPECT_EQ((std::vector<int> { 5, 7, 7, 7, 6 }), types);
        EXPECT_EQ("A", events.events[1].second);
        EXPECT_EQ("C", events.events[3].second);
        // The edge hands over the producer's data object itself: B's source slot refers to the
        // same object as A's result slot.
        EXPECT_EQ(&a->resultSlot(0).data(), &b->sourceSlot(0).data());
        // The expectations here and in the wide-level test imply each test node adds 1, so 10
        // becomes 11 at A, 12 at B and 13 at C.
        EXPECT_EQ(13.0, TtestNode::value(c->resultSlot(0)));
        EXPECT_EQ(1, a->inits);
        // Init runs once before the first calculation and is not repeated while nothing has
        // changed; only an explicit init() raises the count to 2.
        graph.calculate(); // the same input again; init only once
        EXPECT_EQ(13.0, TtestNode::value(c->resultSlot(0)));
        EXPECT_EQ(1, a->inits);
        graph.init();
        EXPECT_EQ(2, a->inits);
    }
}

// Two unconnected nodes share one level. Serial mode makes the trace order deterministic, and it
// follows ascending sequence ID, not the order in which the nodes were added.
TEST(CalgGraphCalculate, ALevelRunsInSequenceOrder)
{
    std::vector<std::string> trace;
    CalgGraph graph;
    graph.setCalculateParallel(false);
    TtestNode* five = add(graph, "five", 1, 1, &trace);
    TtestNode* two = add(graph, "two", 1, 1, &trace);
    five->setSequenceId(5);
    two->setSequenceId(2);
    graph.calculate();
    EXPECT_EQ((std::vector<std::string> { "two", "five" }), trace);
}

// The graph cannot hold a cycle: the edge that would close one is refused, so the sort always
// succeeds on a graph built through connect.
TEST(CalgGraphCalculate, AnEdgeThatClosesACycleIsRefused)
{
    CalgGraph graph;
    graph.setName("g");
    TtestNode* a = add(graph, "A", 1, 1, nullptr);
    TtestNode* b = add(graph, "B", 1, 1, nullptr);
    TtestNode* c = add(graph, "C", 1, 1, nullptr);
    graph.connect(a, 0, b, 0);
    EXPECT_FALSE(graph.canConnect(b, 0, a, 0));
    testFiles::expectThrow<CalgThrow>(
        [&] { graph.connect(b, 0, a, 0); }, CalgThrow::ERR_NODES_NOT_CONNECTABLE, "B");
    graph.connect(b, 0, c, 0);
    EXPECT_FALSE(graph.canConnect(c, 0, a, 0));
    CalgGraph::Tlevels levels;
    EXPECT_TRUE(graph.topologicalSort(levels));
    EXPECT_EQ(3u, levels.size());
}

// A and B are unconnected and share the first level; `later` depends on B and is on the second
// level, so it can run only if the first level completes.
TEST(CalgGraphCalculate, AFailingNodeStopsTheCalculation)
{
    const struct
    {
        bool parallel;
        TtestNode::enFail fail;
        const char* text;
    } cases[] = {
        { false, TtestNode::FAIL_FRAMEWORK, "Das Bild ist ungültig" },
        { false, TtestNode::FAIL_FOREIGN, "unbekannt." },
        { true, TtestNode::FAIL_FRAMEWORK, "Das Bild ist ungültig" },
        { true, TtestNode::FAIL_FOREIGN, "unbekannt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.parallel) + " " + c.text);
        std::vector<std::string> trace;
        CalgGraph graph;
        graph.setName("g");
        graph.setCalculateParallel(c.parallel);
        TtestNode* a = add(graph, "A", 1, 1, &trace);
        TtestNode* b = add(graph, "B", 1, 1, &trace);
        TtestNode* later = add(graph, "later", 1, 1, &trace);
        a->setSequenceId(1);
        b->setSequenceId(2);
        graph.connect(b, 0, later, 0);
        a->fail = c.fail;
        TgraphEvents events(graph);
        try {
            graph.calculate();
            ADD_FAILURE() << "no error";
        } catch (const CalgThrow& ex) {
            EXPECT_EQ(CalgThrow::ERR_ALG_ERROR, ex.getError());
            // The three parameters are the graph's name, the failing node's name and the error
            // text.
            ASSERT_EQ(3u, ex.getParameter().size());
            EXPECT_EQ("g", ex.getParameter()[0]);
            EXPECT_EQ("A", ex.getParameter()[1]);
            // The serial text is the extended one, which may carry a location.
            EXPECT_EQ(0u, ex.getParameter()[2].find(c.text));
        }
        // A type-8 event naming A must be among the recorded events.
        EXPECT_TRUE(std::find(events.events.begin(), events.events.end(),
                        std::make_pair(8, std::string("A")))
            != events.events.end());
        // A failure anywhere in a level stops the calculation before the next level, so `later`
        // never runs.
        EXPECT_TRUE(std::find(trace.begin(), trace.end(), "later") == trace.end());
        // A failed calculation must not end with the type-6 event that a successful one ends with.
        EXPECT_NE(6, events.events.back().first);
        if (!c.parallel) {
            // In serial mode B's sequence ID 2 puts it after A's 1, so the failure comes first and
            // B never runs. In parallel mode B may already have run, so the trace is not checked.
            EXPECT_EQ((std::vector<std::string> { "A" }), trace); // B after A in the level
        }
    }
}

// An observer that throws during a parallel level: the exception comes out of calculate()
// unchanged instead of ending the process.
TEST(CalgGraphCalculate, AnObserverFailureInAParallelLevelIsRethrown)
{
    // No mode is set, and a new graph calculates in parallel by default, so A and B run on the
    // same parallel level.
    CalgGraph graph;
    add(graph, "A", 1, 1, nullptr);
    add(graph, "B", 1, 1, nullptr);
    TgraphEvents events(graph);
    events.onEvent = [](const CalgGraph::CobsData& record) {
        if (record.type() == CalgGraph::OBS_NODE_CALCULATED)
            throw std::runtime_error("observer");
    };
    try {
        graph.calculate();
        ADD_FAILURE();
    } catch (const std::runtime_error& ex) {
        EXPECT_STREQ("observer", ex.what());
    }
}

// connect() checks the types once, but calculate() checks again at the moment of hand-over.
TEST(CalgGraphCalculate, AHandOverOfTheWrongTypeComesOutUnchanged)
{
    CalgGraph graph;
    TtestNode* a = add(graph, "A", 1, 1, nullptr);
    TtestNode* b = add(graph, "B", 1, 1, nullptr);
    graph.connect(a, 0, b, 0);
    // The target slot's item changes class after connecting.
    b->sourceSlot(0) = alg::CalgDataContainer(new alg::CalgDataPrimitive<int>);
    testFiles::expectThrow<CalgThrow>([&] { graph.calculate(); }, CalgThrow::ERR_DATA_DATATYPE);
}

namespace {

// Switches OpenMP's dynamic adjustment off and sets the team size for one scope.
class TompTeam
{
public:
    // Saves the current dynamic setting and team size so the destructor can put them back once the
    // test ends.
    explicit TompTeam(int threads)
        : m_dynamic(omp_get_dynamic())
        , m_threads(omp_get_max_threads())
    {
        // With dynamic adjustment off, the runtime cannot shrink the team below the requested
        // size, so the level really runs on several threads.
        omp_set_dynamic(0);
        omp_set_num_threads(threads);
    }
    ~TompTeam()
    {
        omp_set_dynamic(m_dynamic);
        omp_set_num_threads(m_threads);
    }

private:
    int m_dynamic;
    int m_threads;
};

} // namespace

// Exact counts over a wide parallel level are the race check of the calculation.
TEST(CalgGraphCalculate, AWideParallelLevelRunsEveryNodeOnce)
{
    // Four threads over 200 independent producer–consumer pairs give two levels of 200 nodes each.
    TompTeam team(4);
    CalgGraph graph;
    std::vector<TtestNode*> producers, consumers;
    for (int i = 0; i < 200; ++i) {
        producers.push_back(add(graph, "P" + std::to_string(i), 1, 1, nullptr));
        consumers.push_back(add(graph, "C" + std::to_string(i), 1, 1, nullptr));
        graph.connect(producers.back(), 0, consumers.back(), 0);
        TtestNode::set(producers.back()->sourceSlot(0), double(i));
    }
    TgraphEvents events(graph);
    graph.calculate();
    // 1 start event + 200 producers + 200 consumers + 1 finished event = 402. A lost or doubled
    // event under concurrency changes this count.
    EXPECT_EQ(402u, events.events.size()); // start, 400 nodes, finished
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        // `calculated` is read with load(), an atomic counter that each run of the node
        // increments; exactly 1 means no node was skipped or run twice.
        EXPECT_EQ(1, producers[std::size_t(i)]->calculated.load());
        EXPECT_EQ(1, consumers[std::size_t(i)]->calculated.load());
        EXPECT_EQ(&producers[std::size_t(i)]->resultSlot(0).data(),
            &consumers[std::size_t(i)]->sourceSlot(0).data());
        // Producer i adds 1 to its input i, and the consumer adds 1 more, so the consumer's result
        // is i + 2.
        EXPECT_EQ(double(i) + 2.0, TtestNode::value(consumers[std::size_t(i)]->resultSlot(0)));
    }
}
