/*
 * Tests that the path name item writes its text in brackets like a string item, reads a bracketed
 * path with blanks inside, keeps the path when trailing data is refused, and clones with its
 * standard value.
 */
#include "CpropItemPathName.h"

#include "Cproperty.h"
#include "propTestSupport.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

TEST(CpropItemPathName, ReadsAndWritesLikeAStringItem)
{
    Cproperty set(nullptr);
    std::string dir = "/data/scans";
    CpropItemPathName* item = set.appendTokenPathName("dir", dir);
    EXPECT_STREQ("CpropItemPathName", item->clName());
    EXPECT_EQ(0ul, item->clType());
    EXPECT_EQ("dir=[/data/scans]", propTest::written(*item));

    // Blanks around the brackets are dropped, while the blank inside belongs to the path.
    propTest::readAll(*item, " [/tmp/a b/] ");
    EXPECT_EQ("/tmp/a b/", dir);
    // Text after the closing bracket is refused with 24 and the path read before stays.
    const auto err = propTest::errorOf([&] { propTest::readAll(*item, "[/x] y"); });
    EXPECT_EQ(24, err.first);
    EXPECT_EQ("/tmp/a b/", dir);

    std::unique_ptr<CpropItem> clone(item->clone());
    EXPECT_STREQ("CpropItemPathName", clone->clName());
    clone->setStdValue();
    EXPECT_EQ("/data/scans", dir);
}
