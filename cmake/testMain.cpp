// The main function of every test program: GoogleTest with thread-safe death tests (the
// libraries start threads, and a forked child must not inherit a held lock).
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
