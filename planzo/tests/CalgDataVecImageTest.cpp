/*
 * Tests for the image list CalgDataVecImage. Clone into an existing list and clone() both copy
 * every image so no image is shared, but they treat the reference rectangle differently. The
 * source path list stays empty through both. createRandom must yield one to ten flat gray images.
 */
#include "CalgDataVecImage.h"

#include "algTestItems.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

using alg::CalgDataVecImage;

TEST(CalgDataVecImage, CloneIntoATargetKeepsItsRectangleAndPaths)
{
    const struct
    {
        int source, target;
    } cases[] = { { 3, 5 }, { 5, 3 }, { 0, 2 }, { 2, 2 } };
    // Source counts above, below and equal to the target's, plus an empty source, show that the
    // target ends with exactly the source's count whatever it held.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " into " + std::to_string(c.target));
        CalgDataVecImage source, target;
        for (int i = 0; i < c.source; ++i)
            source.images().push_back(algTest::image(i));
        for (int i = 0; i < c.target; ++i)
            target.images().push_back(algTest::image(20 + i));
        source.setRefRect(100, 100);
        target.setRefRect(7, 8);
        source.clone(target);
        ASSERT_EQ(std::size_t(c.source), target.images().size());
        for (int i = 0; i < c.source; ++i) {
            EXPECT_TRUE(algTest::sameImage(source.images()[i], target.images()[i]));
            // Content must match under sameImage while the two Cimage values must not compare
            // equal with !=.
            EXPECT_NE(source.images()[i], target.images()[i]);
        }
        // Clone into an existing list keeps the target's own 7x8 rectangle, unlike clone(), which
        // takes the source's 30x40 below.
        EXPECT_EQ(7, target.refRect().right());
        EXPECT_EQ(8, target.refRect().bottom());
        EXPECT_TRUE(target.sourcePaths().empty());
    }
}

TEST(CalgDataVecImage, CloneCopiesEveryImageAndTheRectangle)
{
    CalgDataVecImage source;
    source.images().push_back(algTest::image(1));
    // A default Cimage is an invalid image; clone must keep it as an invalid entry at index 1
    // rather than drop it.
    source.images().push_back(Cimage());
    source.setRefRect(30, 40);
    const std::unique_ptr<CalgDataVecImage> copy(static_cast<CalgDataVecImage*>(source.clone()));
    ASSERT_EQ(2u, copy->images().size());
    EXPECT_TRUE(algTest::sameImage(source.images()[0], copy->images()[0]));
    EXPECT_NE(source.images()[0], copy->images()[0]);
    EXPECT_FALSE(copy->images()[1].valid());
    EXPECT_EQ(30, copy->refRect().right());
    EXPECT_EQ(40, copy->refRect().bottom());
    EXPECT_TRUE(static_cast<const CalgDataVecImage&>(*copy).sourcePaths().empty());

    // paths is a local copy, so appending to it must not show up in the item's own list.
    std::vector<std::string> paths = source.sourcePaths();
    paths.push_back("x");
    EXPECT_TRUE(static_cast<const CalgDataVecImage&>(source).sourcePaths().empty());
}

TEST(CalgDataVecImage, RandomListsHoldOneToTenUniformImages)
{
    std::srand(8);
    for (int draw = 0; draw < 20; ++draw) {
        const std::unique_ptr<CalgDataVecImage> item(CalgDataVecImage::createRandom());
        ASSERT_GE(item->images().size(), 1u);
        ASSERT_LE(item->images().size(), 10u);
        for (const Cimage& img : item->images()) {
            ASSERT_EQ(CimgDefs::IMG_GRAY, img.type());
            ASSERT_GE(img.width(), 50);
            ASSERT_LE(img.width(), 149);
            ASSERT_GE(img.height(), 50);
            ASSERT_LE(img.height(), 149);
            // Every pixel must equal the first, so each random image is one flat gray value no
            // higher than 254.
            const unsigned char first = *img.begin();
            ASSERT_LE(first, 254);
            ASSERT_TRUE(
                std::all_of(img.begin(), img.end(), [&](unsigned char b) { return b == first; }));
        }
        ASSERT_EQ(1, item->refRect().right());
    }
}
