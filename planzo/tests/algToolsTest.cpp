/*
 * Checks three image-algorithm helpers against a test node and synthetic gray and RGB images. The
 * slot checks must throw CalgThrow carrying an error id and parameters that name the slot, the
 * required kind and the found kind. subImage must cut inclusive windows whose corners may come in
 * any order, either clipping them or zero-filling the parts outside, and must answer an invalid
 * image when nothing remains. createResultImage must shape a result like its template and keep the
 * buffer when it already matches.
 */
#include "algTools.h"

#include "CalgDataImage.h"
#include "CalgDataVecVectors.h"
#include "CalgDataVector.h"
#include "algTestNodes.h"

#include <gtest/gtest.h>

using alg::CalgData;
using alg::CalgThrow;

TEST(algTools, SlotChecksCompareKindThenElementType)
{
    algTest::TtestNode node("n", 0, 0);
    // Source slot 0 holds an image, result slot 0 a vector of 2d double vectors, and source slot 1
    // an int vector. Source and result slots are counted apart, so the int vector is input 1.
    node.addSourceData(new alg::CalgDataImage);
    node.addResultData(new alg::CalgDataVecVectors<Cvector2<double>>);
    node.addSourceData(new alg::CalgDataVector<int>);
    // The matching requirements must pass without throwing before any failing case is tried.
    alg::inputRequired(&node, 0, CalgData::TYPE_IMAGE, CalgData::DATATYPE_DEFAULT);
    alg::outputRequired(&node, 0, CalgData::TYPE_VEC_VECTORS, CalgData::DATATYPE_VEC2_DOUBLE);

    // Each case gives the side, slot and requirement, then the id and parameters the throw must
    // carry: for a bad index the slot alone, otherwise the slot, the required name and the found
    // name.
    const struct
    {
        bool input;
        unsigned slot;
        CalgData::enType type;
        CalgData::enDataType dataType;
        int id;
        std::vector<std::string> params;
    } cases[] = {
        { true, 2, CalgData::TYPE_IMAGE, CalgData::DATATYPE_DEFAULT, CalgThrow::ERR_SLOT_INDEX,
            { "2" } },
        { true, 0, CalgData::TYPE_VECTOR, CalgData::DATATYPE_DEFAULT, CalgThrow::ERR_DATA_TYPE,
            { "0", "Vector", "Image" } },
        { true, 0, CalgData::TYPE_IMAGE, CalgData::DATATYPE_INT, CalgThrow::ERR_DATA_DATATYPE,
            { "0", "Integer", "default" } },
        { false, 0, CalgData::TYPE_VEC_VECTORS, CalgData::DATATYPE_VEC2_INT,
            CalgThrow::ERR_DATA_DATATYPE,
            { "0", "2d-Vector_of_integers", "Vector-2d_of_doubles" } },
        { false, 0, CalgData::TYPE_VEC_MATRICES, CalgData::DATATYPE_VEC2_INT,
            CalgThrow::ERR_DATA_TYPE, { "0", "Vector_of_matrices", "Vector_of_vectors" } },
        { true, 1, CalgData::TYPE_VECTOR, CalgData::DATATYPE_DOUBLE, CalgThrow::ERR_DATA_DATATYPE,
            { "1", "Double", "Integer" } },
        { false, 2, CalgData::TYPE_IMAGE, CalgData::DATATYPE_DEFAULT, CalgThrow::ERR_SLOT_INDEX,
            { "2" } },
    };
    // The kind is compared before the element type: the matrices case differs in both, yet it
    // reports ERR_DATA_TYPE with kind names only.
    for (const auto& c : cases) {
        // The cases carry no names, so failures are labelled by the side flag and the expected id.
        SCOPED_TRACE(std::to_string(c.input) + " " + std::to_string(c.id));
        try {
            if (c.input)
                alg::inputRequired(&node, c.slot, c.type, c.dataType);
            else
                alg::outputRequired(&node, c.slot, c.type, c.dataType);
            // Reached only when the check did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const CalgThrow& ex) {
            EXPECT_EQ(c.id, ex.getError());
            EXPECT_EQ(c.params, ex.getParameter());
        }
    }
}

namespace {

/// A gray image whose pixel (x, y) is x + 10 y + 1 (never 0).
Cimage grayRamp(int width, int height)
{
    Cimage img(CimgDefs::IMG_GRAY, width, height, true);
    for (int y = 0; y < height; ++y) {
        // Rows are addressed through bytepsl rather than width, so any padding at the end of a
        // line is skipped.
        unsigned char* row = &*img.begin() + y * img.bytepsl();
        // The modulo keeps values in 1..251, so no pixel equals the zero used outside the source;
        // for example, (99, 49) gives 590 % 251 + 1 = 89.
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<unsigned char>((x + 10 * y + 1) % 251 + 1);
    }
    return img;
}

unsigned char pixel(const Cimage& img, int x, int y, int channel = 0)
{
    // The offset is the line start plus x times bytes per pixel plus the channel, so the same
    // helper reads gray and RGB images.
    return (&*img.begin())[y * img.bytepsl() + x * img.bytepp() + channel];
}

} // namespace

TEST(algTools, SubImageCutsWindowsAsTable)
{
    const Cimage wide = grayRamp(100, 50);
    struct Tcase
    {
        const char* what;
        Cvector2<int> p1, p2;
        bool clip;
        int width, height;
        int fromX, fromY; // source of the result's (0, 0); pixels outside the source are 0
    };
    // Corners are inclusive. (10, 5) and (2, 1) give 9 by 5 from (2, 1); clipping (-5, -5)..(200,
    // 10) leaves 100 by 11; (-2, 0)..(1, 0) is 4 wide with its first two pixels zero; (98,
    // 48)..(101, 51) keeps only a 2 by 2 corner.
    const Tcase cases[] = {
        { "corners in any order", Cvector2<int>(10, 5), Cvector2<int>(2, 1), false, 9, 5, 2, 1 },
        { "clipped to the image", Cvector2<int>(-5, -5), Cvector2<int>(200, 10), true, 100, 11, 0,
            0 },
        { "zero-filled outside", Cvector2<int>(-2, 0), Cvector2<int>(1, 0), false, 4, 1, -2, 0 },
        { "below and right", Cvector2<int>(98, 48), Cvector2<int>(101, 51), false, 4, 4, 98, 48 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        const Cimage cut = alg::subImage(wide, c.p1, c.p2, c.clip);
        ASSERT_TRUE(cut.valid());
        ASSERT_EQ(c.width, cut.width());
        ASSERT_EQ(c.height, cut.height());
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int sx = c.fromX + x, sy = c.fromY + y;
                // The bounds are the 100 by 50 size of wide.
                const bool inside = sx >= 0 && sy >= 0 && sx < 100 && sy < 50;
                EXPECT_EQ(inside ? pixel(wide, sx, sy) : 0, pixel(cut, x, y)) << x << "," << y;
            }
        }
    }
}

TEST(algTools, SubImageAnswersEmptyWhereThereIsNothingToCut)
{
    const Cimage img = grayRamp(10, 10);
    // With clipping, a window wholly outside the image leaves nothing and yields an invalid image.
    EXPECT_FALSE(alg::subImage(img, Cvector2<int>(20, 20), Cvector2<int>(30, 30), true).valid());
    EXPECT_FALSE(alg::subImage(img, Cvector2<int>(-9, 2), Cvector2<int>(-1, 3), true).valid());
    // An empty source gives an invalid result even without clipping.
    EXPECT_FALSE(alg::subImage(Cimage(), Cvector2<int>(0, 0), Cvector2<int>(1, 1), false).valid());
    // This span is 2147483647 + 2147483647 + 1 = 4294967295 pixels wide, beyond int, and must
    // still yield an invalid image.
    EXPECT_FALSE(
        alg::subImage(img, Cvector2<int>(-2147483647, 0), Cvector2<int>(2147483647, 0), false)
            .valid());
}

TEST(algTools, SubImageCutsRgbByWholePixels)
{
    Cimage rgb(CimgDefs::IMG_RGB, 5, 2, true);
    for (int y = 0; y < 2; ++y) {
        unsigned char* row = &*rgb.begin() + y * rgb.bytepsl();
        // The values 100 y + i + 1 give every byte of both rows its own value, so a cut shifted by
        // a byte instead of a whole pixel would mismatch.
        for (int i = 0; i < 15; ++i)
            row[i] = static_cast<unsigned char>(100 * y + i + 1);
    }
    // The window (1, 1)..(3, 1) covers three RGB pixels of row 1, which are bytes 3 to 11 of that
    // line.
    const Cimage cut = alg::subImage(rgb, Cvector2<int>(1, 1), Cvector2<int>(3, 1), false);
    ASSERT_EQ(CimgDefs::IMG_RGB, cut.type());
    ASSERT_EQ(3, cut.width());
    for (int x = 0; x < 3; ++x) {
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(pixel(rgb, x + 1, 1, ch), pixel(cut, x, 0, ch));
    }
}

TEST(algTools, CreateResultImageMatchesTypeAndSize)
{
    const Cimage rgb(CimgDefs::IMG_RGB, 4, 3, true);
    Cimage gray = grayRamp(4, 3);
    // The gray 4 by 3 result takes the RGB template's type; its width and height already match.
    alg::createResultImage(rgb, gray);
    EXPECT_EQ(CimgDefs::IMG_RGB, gray.type());
    EXPECT_EQ(4, gray.width());
    EXPECT_EQ(3, gray.height());

    // Equal type and size: the very pixels stay.
    Cimage same = grayRamp(4, 3);
    // The buffer address is kept to show that a matching result is not reallocated.
    const unsigned char* before = &*same.begin();
    alg::createResultImage(grayRamp(4, 3), same);
    EXPECT_EQ(before, &*same.begin());
    EXPECT_EQ(pixel(grayRamp(4, 3), 2, 2), pixel(same, 2, 2));

    // An empty template leaves the result invalid.
    alg::createResultImage(Cimage(), same);
    EXPECT_FALSE(same.valid());
}
