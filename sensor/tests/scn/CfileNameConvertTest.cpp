/*
 * Tests the file-name helper. It splits a path into directory, base name and extension, and its
 * static createFileName rebuilds a name from an instance's parts plus whichever sensor, camera,
 * measure and sequence indices were set. Static readers pull each index back out of a name, and
 * create_mask cuts an indexed name down to its base.
 */
#include "scn/CfileNameConvert.h"

#include "Ctools.h"

#include <gtest/gtest.h>

using namespace scan;

TEST(CfileNameConvert, BuildsNamesFromTheIndicesInUse)
{
    CfileNameConvert names;
    names.set("D/scan.tif");
    EXPECT_EQ("D/", names.path());
    EXPECT_EQ("scan", names.name());
    EXPECT_EQ(".tif", names.extension());
    EXPECT_EQ("D/scan.tif", CfileNameConvert::createFileName(names));

    names.setSensorIndex(0);
    names.setCameraIndex(1);
    names.setMeasureIndex(12);
    names.setSequenceIndex(3);
    // Indices go in the fixed order sensor, camera, measure, sequence, each led by an underscore.
    // The measure index 12 is padded to five digits (00012) and the sequence index 3 to two (03).
    EXPECT_EQ("D/scan_s0_c1_00012_03.tif", CfileNameConvert::createFileName(names));
    EXPECT_TRUE(names.isUsingSequenceIndex());
    EXPECT_EQ(12u, names.getMeasureIndex());

    CfileNameConvert wide(names);
    wide.setMeasureIndex(123456);
    wide.setSequenceIndex(7);
    // Padding only sets a minimum width: 123456 keeps all six digits and is not cut to five.
    EXPECT_EQ("D/scan_s0_c1_123456_07.tif", CfileNameConvert::createFileName(wide));
    // Indices are printed as signed 32-bit numbers.
    wide.setSensorIndex(4294967295u);
    EXPECT_EQ("D/scan_s-1_c1_123456_07.tif", CfileNameConvert::createFileName(wide));

    CfileNameConvert partial;
    partial.set("/data/run/img.2d");
    partial.setCameraIndex(2);
    // Only the camera index is in use, so only _c2 goes in before the extension; unset indices
    // leave no part behind.
    EXPECT_EQ("/data/run/img_c2.2d", CfileNameConvert::createFileName(partial));

    names.clear();
    EXPECT_EQ("", CfileNameConvert::createFileName(names));
    EXPECT_FALSE(names.isUsingSensorIndex());
    // set() clears the indices, even when the name carries index parts.
    names.setSensorIndex(5);
    names.set("D/scan_s0_c1_00012.tif");
    EXPECT_FALSE(names.isUsingSensorIndex());
    EXPECT_EQ("scan_s0_c1_00012", names.name());
    names.set("");
    EXPECT_EQ("", CfileNameConvert::createFileName(names));

    EXPECT_STREQ(".tif", CfileNameConvert::getImageType());
    EXPECT_STREQ(".2d", CfileNameConvert::get2dDataType());
}

TEST(CfileNameConvert, ReadsIndicesBack)
{
    struct Tcase
    {
        const char* name;
        long sensor, camera, measure, sequence;
    };
    // Each row gives what each reader should return, with -1 for an absent or malformed part. A
    // measure part needs at least five digits and a sequence part at least two (see the 0001 and
    // _5 rows). A measure number with nothing before it is not read, the directory part is
    // ignored, and a malformed camera part also hides the parts after it.
    const Tcase cases[] = {
        { "scan_s12.tif", 12, -1, -1, -1 },
        { "scan_st.tif", -1, -1, -1, -1 },
        { "scan.tif", -1, -1, -1, -1 },
        { "scan_s0_c3_00001.tif", 0, 3, 1, -1 },
        { "scan_s0_c3_0001.tif", 0, 3, -1, -1 },
        { "scan_s0_c3_00001_05.tif", 0, 3, 1, 5 },
        { "scan_s0_c3_00001_5.tif", 0, 3, 1, -1 },
        { "scan_00012.tif", -1, -1, -1, -1 },
        { "D/x_s9/scan_c4_123456_12", -1, 4, 123456, 12 },
        { "scan_s0_c1x_00012.tif", 0, -1, -1, -1 },
        // Beyond 2147483647 a number is malformed instead of overflowing.
        { "scan_s123456789012.tif", -1, -1, -1, -1 },
        { "scan_s2147483647_c2147483648.tif", 2147483647, -1, -1, -1 },
        { "scan_c1_999999999999.tif", -1, 1, -1, -1 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sensor, CfileNameConvert::readSensorIndex(c.name));
        EXPECT_EQ(c.camera, CfileNameConvert::readCameraIndex(c.name));
        EXPECT_EQ(c.measure, CfileNameConvert::readMeasureIndex(c.name));
        EXPECT_EQ(c.sequence, CfileNameConvert::readSequenceIndex(c.name));
    }
}

TEST(CfileNameConvert, MasksReduceNamesToTheirBase)
{
    // A name with no index parts comes back unchanged. One with sensor, camera and measure parts,
    // with or without a sequence, is cut back to its base. A partial set of indices, an unknown
    // part or a missing extension gives an empty mask.
    const std::pair<const char*, const char*> table[] = {
        { "D/scan_s0_c1_00012.tif", "D/scan.tif" },
        { "D/scan_s0_c1.tif", "" },
        { "D/scan_s0_00012.tif", "" },
        { "D/scan.tif", "D/scan.tif" },
        { "D/scan_s0_c1_00012_03.2d", "D/scan.2d" },
        { "D/scan_x.2d", "" },
        { "D/scan", "" },
        { "/abs/dir/run_s1_c2_00003.tif", "/abs/dir/run.tif" },
        { "D/scan_s0_c1_00012_03.tif", "D/scan.tif" },
        // A bare name gave "/scan.tif", the root of the file system.
        { "scan_s0_c1_00012.tif", "scan.tif" },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(row.second, CfileNameConvert::create_mask(row.first));
    }
}
