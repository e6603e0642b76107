/*
 * Tests CalgDataContainer as a reference-counted handle on one CalgData item: made from a key or a
 * pointer, shared by copy and assignment, deep-copied by clone, and released by the last handle.
 * Tcounted counts its constructions and destructions, so the tests can see exactly when items are
 * made and deleted. TcountReset zeroes those counts at the start of each test that uses them.
 * TlogRecorder captures the warnings that unknown keys log.
 */
#include "CalgDataContainer.h"

#include "CalgDataFactory.h"
#include "algTestItems.h"
#include "testLogRecorder.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

using alg::CalgData;
using alg::CalgDataContainer;

namespace {

// An item that counts its constructions and destructions.
class Tcounted : public CalgData
{
public:
    // Atomic, because the threaded test constructs and destroys items from eight threads at once.
    static std::atomic<int> made, destroyed;

    Tcounted()
        : CalgData(TYPE_PRIMITIVE, DATATYPE_INT)
    {
        ++made;
    }
    ~Tcounted() override { ++destroyed; }
    // Tcounted has no state, so cloning into a target copies nothing.
    void clone(CalgData&) const override { }
    CalgData* clone() const override { return new Tcounted; }
};
std::atomic<int> Tcounted::made { 0 };
std::atomic<int> Tcounted::destroyed { 0 };

struct TcountReset
{
    // All tests share one process, so the counts left by earlier tests are cleared here.
    TcountReset() { Tcounted::made = Tcounted::destroyed = 0; }
};

// The exact warning text that the container logs for a key with no registered class.
const std::string kWarning
    = "Konnte AlgData nicht erstellen. Es wurde vergessen, eine neue Klasse zu registrieren.";

} // namespace

TEST(CalgDataContainer, TheDefaultHoldsAnEmptyImageItem)
{
    // A default container, one made from nullptr and one made with the image key all hold an empty
    // image item that no other handle shares.
    const CalgDataContainer defaults[] = { CalgDataContainer(), CalgDataContainer(nullptr),
        CalgDataContainer(CalgData::TYPE_IMAGE, CalgData::DATATYPE_DEFAULT) };
    for (const CalgDataContainer& c : defaults) {
        ASSERT_EQ(typeid(alg::CalgDataImage), typeid(c.data()));
        EXPECT_FALSE(static_cast<const alg::CalgDataImage&>(c.data()).image().valid());
        EXPECT_EQ(1, c.useCount());
    }
}

TEST(CalgDataContainer, KeysGiveEmptyItemsOfTheirClass)
{
    // Every key here has a registered class, so no warning may be logged.
    TlogRecorder log;
    const CalgDataContainer lines(CalgData::TYPE_VEC_VECTORS, CalgData::DATATYPE_VEC2_DOUBLE);
    ASSERT_EQ(typeid(alg::CalgDataVecVectors<Cvector2<double>>), typeid(lines.data()));
    EXPECT_TRUE(static_cast<const alg::CalgDataVecVectors<Cvector2<double>>&>(lines.data())
                    .vectors()
                    .empty());
    const CalgDataContainer objects(CalgData::TYPE_OBJECTS_2D, CalgData::DATATYPE_DOUBLE);
    ASSERT_EQ(typeid(alg::CalgDataVec2dObject<double>), typeid(objects.data()));
    EXPECT_TRUE(
        static_cast<const alg::CalgDataVec2dObject<double>&>(objects.data()).objects().empty());
    const CalgDataContainer images(CalgData::TYPE_VEC_IMAGES, CalgData::DATATYPE_DEFAULT);
    ASSERT_EQ(typeid(alg::CalgDataVecImage), typeid(images.data()));
    const auto& list = static_cast<const alg::CalgDataVecImage&>(images.data());
    EXPECT_TRUE(list.images().empty());
    EXPECT_TRUE(list.sourcePaths().empty());
    const CalgDataContainer value(CalgData::TYPE_PRIMITIVE, CalgData::DATATYPE_DOUBLE);
    EXPECT_EQ(typeid(alg::CalgDataPrimitive<double>), typeid(value.data()));
    EXPECT_TRUE(log.entries.empty());
}

TEST(CalgDataContainer, AnUnknownKeyWarnsOnceAndGivesAnImageItem)
{
    const struct
    {
        CalgData::enType type;
        CalgData::enDataType dataType;
    } keys[] = { { CalgData::TYPE_INVALID, CalgData::DATATYPE_DEFAULT },
        { CalgData::TYPE_PRIMITIVE, CalgData::DATATYPE_UNKNOWN },
        { CalgData::TYPE_IMAGE, CalgData::DATATYPE_INT } };
    // A fresh recorder per key proves that each construction logs exactly one warning, at level
    // 300.
    for (const auto& k : keys) {
        SCOPED_TRACE(std::to_string(k.type) + "," + std::to_string(k.dataType));
        TlogRecorder log;
        const CalgDataContainer c(k.type, k.dataType);
        EXPECT_EQ(typeid(alg::CalgDataImage), typeid(c.data()));
        ASSERT_EQ(1u, log.entries.size());
        EXPECT_EQ(ClogDefs::LT_WARNING, log.entries[0].type);
        EXPECT_EQ(300, log.entries[0].level);
        EXPECT_EQ(kWarning, log.entries[0].text);
    }
}

TEST(CalgDataContainer, CopiesShareTheItemAndClonesDoNot)
{
    CalgDataContainer first(CalgData::TYPE_PRIMITIVE, CalgData::DATATYPE_INT);
    auto value = [](const CalgDataContainer& c) {
        return static_cast<const alg::CalgDataPrimitive<int>&>(c.data()).value();
    };
    auto set = [](CalgDataContainer& c, int v) {
        static_cast<alg::CalgDataPrimitive<int>&>(c.data()).setValue(v);
    };
    // The copy shares the item: the count is 2, and a value written through the copy is read back
    // through first.
    CalgDataContainer copy(first);
    EXPECT_EQ(2, first.useCount());
    set(copy, 5);
    EXPECT_EQ(5, value(first));

    // clone makes a separate item with count 1, so writes to either side stay apart.
    CalgDataContainer cloned = first.clone();
    EXPECT_EQ(1, cloned.useCount());
    set(cloned, 9);
    EXPECT_EQ(5, value(first));
    EXPECT_EQ(9, value(cloned));

    CalgDataContainer assigned;
    // Assignment joins the share, so first, copy and assigned give a count of 3.
    assigned = first;
    EXPECT_EQ(3, first.useCount());
    set(assigned, 11);
    EXPECT_EQ(11, value(copy));
}

TEST(CalgDataContainer, SelfAssignmentChangesNothing)
{
    TcountReset reset;
    CalgDataContainer c(new Tcounted);
    const CalgData* item = &c.data();
    // Both direct self-assignment and assignment through a const alias must keep the same item
    // with count 1 and delete nothing.
    c = c;
    const CalgDataContainer& alias = c;
    c = alias;
    EXPECT_EQ(item, &c.data());
    EXPECT_EQ(1, c.useCount());
    EXPECT_EQ(0, Tcounted::destroyed.load());
}

TEST(CalgDataContainer, TheLastOfThreeHandlesDeletesTheItemOnce)
{
    TcountReset reset;
    auto first = std::make_unique<CalgDataContainer>(new Tcounted);
    auto second = std::make_unique<CalgDataContainer>(*first);
    auto third = std::make_unique<CalgDataContainer>();
    *third = *second;
    EXPECT_EQ(3, first->useCount());
    first.reset();
    second.reset();
    // Releasing two of the three handles only lowers the count to 1.
    EXPECT_EQ(0, Tcounted::destroyed.load());
    EXPECT_EQ(1, third->useCount());
    third.reset();
    EXPECT_EQ(1, Tcounted::destroyed.load());
    // One Tcounted was made, since third's default item was an image, not a Tcounted.
    EXPECT_EQ(1, Tcounted::made.load());

    // Assigning over the last handle deletes the former item as well.
    CalgDataContainer last(new Tcounted);
    // Assigning over the only handle deletes the item it held.
    last = CalgDataContainer();
    EXPECT_EQ(2, Tcounted::destroyed.load());
}

TEST(CalgDataContainer, CloneIntoATarget)
{
    using Tvector = alg::CalgDataVector<int>;
    CalgDataContainer source(CalgData::TYPE_VECTOR, CalgData::DATATYPE_INT);
    static_cast<Tvector&>(source.data()).data() = CbaseVecN<int> { 1, 2, 3 };

    // Of the same class: into the shared item, seen by its other handle.
    CalgDataContainer target(CalgData::TYPE_VECTOR, CalgData::DATATYPE_INT);
    CalgDataContainer other(target);
    source.clone(target);
    EXPECT_EQ(&target.data(), &other.data());
    EXPECT_EQ((CbaseVecN<int> { 1, 2, 3 }), static_cast<Tvector&>(other.data()).data());

    // Of another class: the target alone gets a new item; the other handle keeps the vector.
    CalgDataContainer matrix(CalgData::TYPE_MATRIX, CalgData::DATATYPE_INT);
    static_cast<alg::CalgDataMatrix<int>&>(matrix.data()).setData(algTest::matrix<int>(2, 2, 1));
    // The class differs, so target detaches and gets a new matrix item, while other keeps the
    // vector alone; both counts are 1.
    matrix.clone(target);
    EXPECT_EQ(typeid(alg::CalgDataMatrix<int>), typeid(target.data()));
    EXPECT_TRUE(algTest::sameMatrix(algTest::matrix<int>(2, 2, 1),
        static_cast<alg::CalgDataMatrix<int>&>(target.data()).data()));
    EXPECT_EQ(typeid(Tvector), typeid(other.data()));
    EXPECT_EQ(1, other.useCount());
    EXPECT_EQ(1, target.useCount());
}

// Handles on shared items copied, assigned and released on eight threads at once: every item is
// deleted exactly once, when its last handle goes.
TEST(CalgDataContainer, HandlesMayBeSharedAcrossThreads)
{
    TcountReset reset;
    constexpr int kItems = 16;
    {
        std::vector<CalgDataContainer> shared;
        for (int i = 0; i < kItems; ++i)
            shared.emplace_back(new Tcounted);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&shared, t] {
                // Each thread starts with four copies of its own item, so the assignments below
                // also release handles.
                std::vector<CalgDataContainer> local(4, shared[std::size_t(t)]);
                for (int round = 0; round < 20000; ++round) {
                    // Stepping by 7 over the 16 items, offset by t, makes different threads copy
                    // the same items at the same time.
                    const std::size_t from = std::size_t(round * 7 + t) % shared.size();
                    CalgDataContainer copy(shared[from]);
                    local[std::size_t(round) % local.size()] = copy;
                    // Assigns between local slots that may already hold the same item, exercising
                    // release and join on shared counts.
                    local[std::size_t(round + 1) % local.size()]
                        = local[std::size_t(round + 2) % local.size()];
                }
            });
        }
        for (std::thread& th : threads)
            th.join();
        // After the joins every local handle is gone, so each item is held only by its entry in
        // shared.
        EXPECT_EQ(0, Tcounted::destroyed.load());
        for (const CalgDataContainer& c : shared)
            EXPECT_EQ(1, c.useCount());
    }
    // Leaving the scope deleted each of the 16 items exactly once.
    EXPECT_EQ(kItems, Tcounted::made.load());
    EXPECT_EQ(kItems, Tcounted::destroyed.load());
}

// The factory and Loki's small-object allocator go in the right order at exit.
TEST(CalgDataContainerDeathTest, AProcessWithContainersOfEveryKeyExitsCleanly)
{
    // In a child process, keeps one container for every registered key, plus a leaked copy of
    // them, alive when std::exit runs static destructors; the child must still exit with code 0.
    EXPECT_EXIT(
        {
            std::vector<CalgDataContainer> kept;
            for (const algTest::TitemClass& c : algTest::itemClasses())
                kept.emplace_back(c.type, c.dataType);
            static std::vector<CalgDataContainer>* leaked
                = new std::vector<CalgDataContainer>(kept);
            (void)leaked;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
