/*
 * Checks that Cipc takes its key and name from a text or a number, that copies and assignments
 * keep them, and that a name unfit as one path component makes construction throw CthrowIPC with
 * ERR_NOTCREAT.
 */
#include "Cipc.h"

#include "CthrowIPC.h"
#include "testFiles.h"

#include <string>

#include <gtest/gtest.h>

TEST(Cipc, NamesFromKeysAndTexts)
{
    struct Case
    {
        Cipc ipc;
        long key;
        const char* name;
    };
    // A number gives that key and "Key" plus uppercase hex digits, so 255 gives "KeyFF" and -1
    // gives "KeyFFFFFFFF"; a text gives key -1, a null text the name "IPC_DEFAULT", and the
    // default constructor key 0 with an empty name.
    const Case cases[] = {
        { Cipc(static_cast<const char*>(nullptr)), -1, "IPC_DEFAULT" },
        { Cipc("camera"), -1, "camera" },
        { Cipc(10L), 10, "KeyA" },
        { Cipc(255L), 255, "KeyFF" },
        { Cipc(-1L), -1, "KeyFFFFFFFF" },
        { Cipc(0x1234abcdL), 0x1234abcd, "Key1234ABCD" },
        { Cipc(), 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.key, c.ipc.getKey());
        EXPECT_EQ(c.name, c.ipc.getName());
        Cipc copy(c.ipc);
        EXPECT_EQ(c.name, copy.getName());
        Cipc assigned;
        assigned = c.ipc;
        EXPECT_EQ(c.key, assigned.getKey());
    }
}

TEST(Cipc, NamesThatCannotServeAsAPathComponentAreRefused)
{
    const std::string longName(300, 'x');
    for (const std::string& name :
        { std::string("a/b"), std::string(".."), std::string("."), std::string(""), longName }) {
        SCOPED_TRACE(name);
        testFiles::expectThrow<CthrowIPC>(
            [&] { Cipc ipc(name.c_str()); }, CthrowIPC::ERR_NOTCREAT, name);
    }
    // 255 characters still pass while 300 are refused, so the length limit lies between the two.
    EXPECT_EQ(std::string(255, 'y'), Cipc(std::string(255, 'y').c_str()).getName());
}
