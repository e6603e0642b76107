/*
 * Tests CalgDataImage: it shares pixels with the Cimage it is built from, and its default item is
 * empty. clone() makes a deep copy without the path. Cloning into a target throws for another
 * class, reallocates for another size, writes in place for the same size, and empties for an empty
 * source. createRandom images are checked for their shape and fill.
 */
#include "CalgDataImage.h"

#include "CalgDataVecImage.h"
#include "CalgThrow.h"
#include "algTestItems.h"
#include "testFiles.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

using alg::CalgDataImage;

TEST(CalgDataImage, SharesThePixelsOfTheImageItIsMadeFrom)
{
    Cimage picture(CimgDefs::IMG_GRAY, 640, 480, true);
    const CalgDataImage item(picture, "/data/cam0.bmp");
    // The reference rectangle spans the whole image, from 0,0 to 640,480.
    EXPECT_EQ(0, item.refRect().left());
    EXPECT_EQ(0, item.refRect().top());
    EXPECT_EQ(640, item.refRect().right());
    EXPECT_EQ(480, item.refRect().bottom());
    EXPECT_EQ("/data/cam0.bmp", item.sourcePath());
    *(picture.begin() + 100) = 77;
    EXPECT_EQ(77, *(item.image().begin() + 100));

    const CalgDataImage empty;
    EXPECT_FALSE(empty.image().valid());
    EXPECT_TRUE(empty.sourcePath().empty());
    EXPECT_EQ(1, empty.refRect().right());
}

TEST(CalgDataImage, CloneHasItsOwnPixelsAndNoPath)
{
    Cimage picture(CimgDefs::IMG_GRAY, 640, 480, true);
    const CalgDataImage item(picture, "/data/cam0.bmp");
    // clone() returns a CalgData pointer, which is cast back here and owned by the unique_ptr.
    const std::unique_ptr<CalgDataImage> copy(static_cast<CalgDataImage*>(item.clone()));
    EXPECT_TRUE(algTest::sameImage(item.image(), copy->image()));
    EXPECT_EQ(640, copy->refRect().right());
    EXPECT_EQ(480, copy->refRect().bottom());
    EXPECT_TRUE(copy->sourcePath().empty());
    *copy->image().begin() = 5;
    // The clone has its own buffer, so writing to it leaves picture's first pixel at 0.
    EXPECT_EQ(0, *picture.begin());
}

TEST(CalgDataImage, CloneIntoATarget)
{
    const CalgDataImage source(algTest::image(4), "a");
    alg::CalgDataVecImage list;
    // A list of images is another class, so cloning into it throws ERR_DATA_TYPE_SAFETY and leaves
    // the list empty.
    testFiles::expectThrow<alg::CalgThrow>(
        [&] { source.clone(list); }, alg::CalgThrow::ERR_DATA_TYPE_SAFETY);
    EXPECT_TRUE(list.images().empty());

    // Of other size: new pixels equal to the source's; the path stays.
    Cimage other(CimgDefs::IMG_RGB, 9, 9, true);
    CalgDataImage target(other, "b");
    source.clone(target);
    EXPECT_TRUE(algTest::sameImage(source.image(), target.image()));
    // Target now holds new pixels, while other keeps its own 9x9 RGB buffer.
    EXPECT_NE(source.image(), target.image());
    EXPECT_EQ(9, other.width());
    EXPECT_EQ("b", target.sourcePath());
    EXPECT_EQ(source.refRect().right(), target.refRect().right());

    // Of the same size: into the target's buffer, seen by its sharers.
    Cimage same = algTest::image(10);
    ASSERT_EQ(source.image().width(), same.width());
    ASSERT_EQ(source.image().height(), same.height());
    CalgDataImage inPlace(same, "");
    source.clone(inPlace);
    // Same size, so the pixels are copied into the buffer target shares with `same`, and the
    // change shows through `same`.
    EXPECT_TRUE(algTest::sameImage(source.image(), same));

    // An empty source empties the target.
    CalgDataImage().clone(inPlace);
    EXPECT_FALSE(inPlace.image().valid());
}

TEST(CalgDataImage, RandomImagesAreGrayAndOfOneValue)
{
    // A fixed seed makes the 100 draws repeatable.
    std::srand(7);
    for (int draw = 0; draw < 100; ++draw) {
        const std::unique_ptr<CalgDataImage> item(CalgDataImage::createRandom());
        const Cimage& img = item->image();
        ASSERT_EQ(CimgDefs::IMG_GRAY, img.type());
        ASSERT_GE(img.width(), 1);
        ASSERT_LE(img.width(), 100);
        ASSERT_GE(img.height(), 1);
        ASSERT_LE(img.height(), 100);
        const unsigned char first = *img.begin();
        // The fill value is one byte at most 254, and every pixel holds it.
        ASSERT_LE(first, 254);
        ASSERT_TRUE(
            std::all_of(img.begin(), img.end(), [&](unsigned char b) { return b == first; }));
        ASSERT_EQ(1, item->refRect().right());
        ASSERT_EQ(1, item->refRect().bottom());
        ASSERT_TRUE(item->sourcePath().empty());
    }
}
