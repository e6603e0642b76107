/*
 * Checks that CioCtrlStream's progress fields can be written through the references its accessors
 * return and that reset zeroes them, and that toKill reads a flag the caller passes in, otherwise
 * false.
 */
#include "CioCtrlStream.h"

#include <gtest/gtest.h>

TEST(CioCtrlStream, NumbersAreUpdatedThroughReferencesAndReset)
{
    CioCtrlStream io;
    EXPECT_EQ(0.0f, io.prgPerc());
    io.prgMax() = 400;
    io.prgAct() = 100;
    io.prgPerc() = 25.0f;
    const CioCtrlStream& view = io;
    EXPECT_EQ(400ul, view.prgMax());
    EXPECT_EQ(100ul, view.prgAct());
    EXPECT_EQ(25.0f, view.prgPerc());
    io.reset();
    EXPECT_EQ(0ul, view.prgMax());
    EXPECT_EQ(0ul, view.prgAct());
    EXPECT_EQ(0.0f, view.prgPerc());
}

TEST(CioCtrlStream, AbortFlagIsTheCallersOrTheSharedFalseOne)
{
    CioCtrlStream plain;
    EXPECT_FALSE(plain.toKill());
    std::atomic<bool> abort { false };
    CioCtrlStream owned(abort);
    // Setting the caller's flag after construction shows that toKill reads that flag at each call,
    // not a value captured when the object was built.
    abort = true;
    EXPECT_TRUE(owned.toKill());
    EXPECT_FALSE(plain.toKill());
}
