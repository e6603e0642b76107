#pragma once

#include "Crect2.h"
#include "Cvector.h"
#include "planzo_0015_export.h"

#include <string>

namespace alg {

/// A data item that travels between the slots of algorithm nodes. Its kind (`enType`) and
/// element type (`enDataType`) are fixed by the concrete class and together form the key under
/// which the data factory creates items of that class:
///
/// | kind | class | element types |
/// |---|---|---|
/// | 0 Image | `CalgDataImage` | 0 |
/// | 1 Primitive | `CalgDataPrimitive<T>` | 1 to 8 (see `enDataType`) |
/// | 2 Vector | `CalgDataVector<T>` | 1 to 8 |
/// | 3 Matrix | `CalgDataMatrix<T>` | 1 to 8 |
/// | 4 Objects-2d | `CalgDataVec2dObject<T>` | 1 (int), 5 (double) |
/// | 5 Vector_of_images | `CalgDataVecImage` | 0 |
/// | 6 Vector_of_vectors | `CalgDataVecVectors<T>` | 1 to 8 |
/// | 7 Vector_of_matrices | `CalgDataVecMatrices<T>` | 1 to 8 |
///
/// Each item also carries an integer reference rectangle, (0, 0)-(1, 1) in a new item.
class PLANZO_EXPORT CalgData
{
public:
    /// The kind of an item (a fixed int, so any int value is a valid `enType`).
    enum enType : int {
        TYPE_IMAGE = 0,
        TYPE_PRIMITIVE = 1,
        TYPE_VECTOR = 2,
        TYPE_MATRIX = 3,
        TYPE_OBJECTS_2D = 4,
        TYPE_VEC_IMAGES = 5,
        TYPE_VEC_VECTORS = 6,
        TYPE_VEC_MATRICES = 7,
        TYPE_INVALID = 8
    };
    /// The element type of an item; 9 is what `string2dataType` gives for an unknown text.
    enum enDataType : int {
        DATATYPE_DEFAULT = 0, ///< none: the image kinds
        DATATYPE_INT = 1,
        DATATYPE_VEC2_INT = 2,
        DATATYPE_VEC3_INT = 3,
        DATATYPE_VEC4_INT = 4,
        DATATYPE_DOUBLE = 5,
        DATATYPE_VEC2_DOUBLE = 6,
        DATATYPE_VEC3_DOUBLE = 7,
        DATATYPE_VEC4_DOUBLE = 8,
        DATATYPE_UNKNOWN = 9
    };

    /// The data factory's key: kind, then element type.
    class PLANZO_EXPORT Ckey
    {
    public:
        /// (TYPE_INVALID, DATATYPE_DEFAULT).
        Ckey();
        Ckey(enType type, enDataType dataType);

        /// By kind, then by element type (signed comparisons).
        bool operator<(const Ckey& other) const;
        bool operator==(const Ckey& other) const;

        enType type() const { return m_type; }
        enDataType dataType() const { return m_dataType; }

    private:
        enType m_type;
        enDataType m_dataType;
    };

    virtual ~CalgData();

    /// Copies content and reference rectangle into `target`, an item of the same class. Throws
    /// `CalgThrow::ERR_DATA_TYPE_SAFETY` (35) and leaves `target` unchanged when it is an item of
    /// another class (what exactly is copied is told by each class).
    virtual void clone(CalgData& target) const = 0;
    /// A new item of the same class with a copy of the content and the reference rectangle; the
    /// caller owns it.
    virtual CalgData* clone() const = 0;

    enType type() const { return m_type; }
    enDataType dataType() const { return m_dataType; }
    Ckey key() const { return Ckey(m_type, m_dataType); }

    const math::Crect2<int>& refRect() const { return m_refRect; }
    void setRefRect(const math::Crect2<int>& rect) { m_refRect = rect; }
    /// (0, 0)-(width, height).
    void setRefRect(int width, int height);

    /// Same kind and element type (the same class); rectangles and contents are not compared.
    bool matches(const CalgData& other) const
    {
        return other.m_type == m_type && other.m_dataType == m_dataType;
    }

    /// "Image", "Primitive", "Vector", "Matrix", "Objects-2d", "Vector_of_images",
    /// "Vector_of_vectors", "Vector_of_matrices", "invalid" (8); "unknown" for any other value.
    static std::string type2string(enType type);
    /// "default" (0), "Integer", "2d-Vector_of_integers", "3d-Vector_of_integers",
    /// "4d-Vector_of_integers", "Double", "Vector-2d_of_doubles", "Vector-3d_of_doubles",
    /// "Vector-4d_of_doubles" (8); "default" for any other value.
    static std::string dataType2string(enDataType dataType);
    /// The kind whose text equals `text` exactly (case counts), TYPE_INVALID for any other text.
    static enType string2type(const std::string& text);
    /// The element type whose text equals `text` exactly, DATATYPE_UNKNOWN for any other text.
    static enDataType string2dataType(const std::string& text);

protected:
    CalgData(enType type, enDataType dataType);
    CalgData(const CalgData& other) = default;
    CalgData& operator=(const CalgData& other) = default;

private:
    enType m_type;
    enDataType m_dataType;
    math::Crect2<int> m_refRect;
};

namespace _private {

/// The element-type code of the eight element types of the typed items.
template <class T> struct TelementType;
template <> struct TelementType<int>
{
    static constexpr CalgData::enDataType value = CalgData::DATATYPE_INT;
};
template <> struct TelementType<Cvector2<int>>
{
    static constexpr CalgData::enDataType value = CalgData::DATATYPE_VEC2_INT;
};
template <> struct TelementType<Cvector3<int>>
{
    static constexpr CalgData::enDataType value = CalgData::DATATYPE_VEC3_INT;
};
template <> struct TelementType<Cvector4<int>>
{
    static constexpr CalgData::enDataType value = CalgData::DATATYPE_VEC4_INT;
};
template <> struct TelementType<double>
{
    static constexpr CalgData::enDataType value = CalgData::DATATYPE_DOUBLE;
};
template <> struct TelementType<Cvector2<double>>
{
    static constexpr CalgData::enDataType value = CalgData::DATATYPE_VEC2_DOUBLE;
};
template <> struct TelementType<Cvector3<double>>
{
    static constexpr CalgData::enDataType value = CalgData::DATATYPE_VEC3_DOUBLE;
};
template <> struct TelementType<Cvector4<double>>
{
    static constexpr CalgData::enDataType value = CalgData::DATATYPE_VEC4_DOUBLE;
};

} // namespace _private

} // namespace alg

/// Applies the macro `M` to each of the eight element types of the typed items, in the order of
/// their codes (1 to 8). The library instantiates its templates with it, and the headers declare
/// those instantiations `extern`, so no other module compiles them again.
#define ALG_ELEMENT_TYPES(M)                                                                       \
    M(int)                                                                                         \
    M(Cvector2<int>)                                                                               \
    M(Cvector3<int>)                                                                               \
    M(Cvector4<int>)                                                                               \
    M(double)                                                                                      \
    M(Cvector2<double>)                                                                            \
    M(Cvector3<double>)                                                                            \
    M(Cvector4<double>)
