/*
 * Checks CalgDataFactory against the item classes listed by algTest::itemClasses. Each listed key
 * must be registered, and create must make an item of the same class, with the same key and
 * contents, as the reference the test builds. Keys with no class must be unregistered, and create
 * must throw with the message "Unknown Type".
 */
#include "CalgDataFactory.h"

#include "algTestItems.h"

#include <memory>
#include <typeinfo>

#include <gtest/gtest.h>

using alg::CalgData;
using alg::CalgDataFactory;

TEST(CalgDataFactory, EveryKeyMakesAnEmptyItemOfItsClass)
{
    for (const algTest::TitemClass& c : algTest::itemClasses()) {
        SCOPED_TRACE(c.name);
        const CalgData::Ckey key(c.type, c.dataType);
        EXPECT_TRUE(CalgDataFactory::isRegistered(key));
        // Both items are owned by unique_ptr, so each iteration frees them.
        const std::unique_ptr<CalgData> made(CalgDataFactory::create(key));
        const std::unique_ptr<CalgData> reference(c.create());
        ASSERT_TRUE(made);
        EXPECT_EQ(typeid(*reference), typeid(*made));
        EXPECT_TRUE(made->key() == key);
        EXPECT_TRUE(c.same(*made, *reference));
    }
}

TEST(CalgDataFactory, AKeyWithoutAClassIsAnUnknownType)
{
    const CalgData::Ckey keys[] = { { CalgData::TYPE_IMAGE, CalgData::DATATYPE_INT },
        { CalgData::TYPE_OBJECTS_2D, CalgData::DATATYPE_VEC2_INT },
        { CalgData::TYPE_INVALID, CalgData::DATATYPE_DEFAULT },
        { CalgData::TYPE_PRIMITIVE, CalgData::DATATYPE_UNKNOWN },
        { CalgData::TYPE_VECTOR, CalgData::DATATYPE_DEFAULT } };
    for (const CalgData::Ckey& key : keys) {
        SCOPED_TRACE(std::to_string(key.type()) + "," + std::to_string(key.dataType()));
        EXPECT_FALSE(CalgDataFactory::isRegistered(key));
        try {
            // The delete frees an item if create wrongly returns one, and the test then records a
            // failure.
            delete CalgDataFactory::create(key);
            ADD_FAILURE() << "created";
        } catch (const std::exception& ex) {
            EXPECT_STREQ("Unknown Type", ex.what());
        }
    }
}
