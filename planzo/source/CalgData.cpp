/*
 * Maps data kinds and element types to their display names and back, and defines the key that
 * pairs them; CalgData holds a kind, an element type and a reference rectangle, which the item
 * classes set from their sizes. The name tables are indexed by the enum values, so their order
 * must follow the enums.
 */
#include "CalgData.h"

#include <iterator>

namespace alg {

namespace {

const char* const kTypeNames[] = { "Image", "Primitive", "Vector", "Matrix", "Objects-2d",
    "Vector_of_images", "Vector_of_vectors", "Vector_of_matrices", "invalid" };

const char* const kDataTypeNames[] = { "default", "Integer", "2d-Vector_of_integers",
    "3d-Vector_of_integers", "4d-Vector_of_integers", "Double", "Vector-2d_of_doubles",
    "Vector-3d_of_doubles", "Vector-4d_of_doubles" };

} // namespace

CalgData::Ckey::Ckey()
    : m_type(TYPE_INVALID)
    , m_dataType(DATATYPE_DEFAULT)
{
}

CalgData::Ckey::Ckey(enType type, enDataType dataType)
    : m_type(type)
    , m_dataType(dataType)
{
}

// Orders by kind first and by element type only between equal kinds, so all keys of one kind sit
// together.
bool CalgData::Ckey::operator<(const Ckey& other) const
{
    if (int(m_type) != int(other.m_type))
        return int(m_type) < int(other.m_type);
    return int(m_dataType) < int(other.m_dataType);
}

bool CalgData::Ckey::operator==(const Ckey& other) const
{
    return m_type == other.m_type && m_dataType == other.m_dataType;
}

// The default reference rectangle is the one setRefRect(1, 1) builds.
CalgData::CalgData(enType type, enDataType dataType)
    : m_type(type)
    , m_dataType(dataType)
    , m_refRect(0, 0, 1, 1)
{
}

CalgData::~CalgData() = default;

void CalgData::setRefRect(int width, int height)
{
    m_refRect = math::Crect2<int>(0, 0, width, height);
}

std::string CalgData::type2string(enType type)
{
    const int i = int(type);
    // Out-of-range values give "unknown" rather than reading past the table.
    if (i < 0 || i >= int(std::size(kTypeNames)))
        return "unknown";
    return kTypeNames[i];
}

std::string CalgData::dataType2string(enDataType dataType)
{
    const int i = int(dataType);
    // An out-of-range element type falls back to the first name, "default".
    if (i < 0 || i >= int(std::size(kDataTypeNames)))
        return kDataTypeNames[0];
    return kDataTypeNames[i];
}

CalgData::enType CalgData::string2type(const std::string& text)
{
    for (int i = TYPE_IMAGE; i <= TYPE_VEC_MATRICES; ++i) {
        if (text == kTypeNames[i])
            return enType(i);
    }
    return TYPE_INVALID;
}

CalgData::enDataType CalgData::string2dataType(const std::string& text)
{
    for (int i = DATATYPE_DEFAULT; i <= DATATYPE_VEC4_DOUBLE; ++i) {
        if (text == kDataTypeNames[i])
            return enDataType(i);
    }
    return DATATYPE_UNKNOWN;
}

} // namespace alg
