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
    node.addSourceData(new alg::CalgDataImage);
    node.addResultData(new alg::CalgDataVecVectors<Cvector2<double>>);
    node.addSourceData(new alg::CalgDataVector<int>);
    alg::inputRequired(&node, 0, CalgData::TYPE_IMAGE, CalgData::DATATYPE_DEFAULT);
    alg::outputRequired(&node, 0, CalgData::TYPE_VEC_VECTORS, CalgData::DATATYPE_VEC2_DOUBLE);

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
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.input) + " " + std::to_string(c.id));
        try {
            if (c.input)
                alg::inputRequired(&node, c.slot, c.type, c.dataType);
            else
                alg::outputRequired(&node, c.slot, c.type, c.dataType);
            ADD_FAILURE() << "accepted";
        } catch (const CalgThrow& ex) {
            EXPECT_EQ(c.id, ex.getError());
            EXPECT_EQ(c.params, ex.getParameter());
        }
    }
}
