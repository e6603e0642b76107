/*
 * Tests progress output on standard output: each step prints the caption, the percentage and a
 * carriage return, so the next step overwrites the line. A handler reports on the counter it was
 * built from, and so does its copy.
 */
#include "CprogressObjectCout.h"

#include "CprogressHandlerCout.h"

#include <gtest/gtest.h>

TEST(CprogressObjectCout, PrintsCaptionAndPercentageAtEveryStep)
{
    CprogressObjectCout progress;
    progress.getString() = "Lesen";
    progress.initialize(4);
    testing::internal::CaptureStdout();
    progress.increase();
    progress.increase();
    // Four steps in all make each increase worth 25%; output is captured only after initialize.
    EXPECT_EQ("Lesen  25%\rLesen  50%\r", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(progress.toKill());
}

TEST(CprogressHandlerCout, ReportsOnItsCounterAlsoAsACopy)
{
    CprogressObject progress;
    progress.initialize(3);
    progress.increase();
    CprogressHandlerCout handler(progress);
    CprogressHandlerCout copy(handler);
    testing::internal::CaptureStdout();
    copy.changeProgress();
    EXPECT_EQ("  33%\r", testing::internal::GetCapturedStdout());
}
