/*
 * Describes the framework's data item classes for tests that check a rule over every class.
 * Element values, matrices and images are derived from an integer seed, so both sizes and contents
 * vary with it. Overloaded fill and same functions exist per item class. itemClass<X> wraps them
 * into type-erased function pointers held in TitemClass, and itemClasses() keeps one static table
 * of all entries. inRandomRange and allInRandomRange check the bounds expected of randomly created
 * content.
 */
#pragma once

// The data item classes of the framework as a table, for tests that check a rule over every
// class: how to make an item, fill it with content that depends on a seed, and compare the
// contents of two items of the class.

#include "CalgData.h"
#include "CalgDataImage.h"
#include "CalgDataMatrix.h"
#include "CalgDataPrimitive.h"
#include "CalgDataVec2dObject.h"
#include "CalgDataVecImage.h"
#include "CalgDataVecMatrices.h"
#include "CalgDataVecVectors.h"
#include "CalgDataVector.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

namespace algTest {

// Element values that differ by seed and by component.
inline void setElement(int& e, int seed)
{
    // Linear in the seed, so distinct seeds give distinct values: seed 0 gives -3, seed 2 gives
    // 11.
    e = seed * 7 - 3;
}
inline void setElement(double& e, int seed)
{
    // Seed 1 gives 0.75. Multiples of 0.25 are exact in binary for moderate seeds, so ==
    // comparisons between copies hold.
    e = seed * 0.5 + 0.25;
}
template <class T, int N> void setElement(core::CfixedVec<T, N>& e, int seed)
{
    // Component i uses seed*3+i, so components differ within a vector and consecutive seeds do not
    // overlap. For a three-component int vector, seed 1 uses seeds 3, 4 and 5, giving 18, 25 and
    // 32.
    for (int i = 0; i < N; ++i)
        setElement(e.v[i], seed * 3 + i);
}
template <class T> T element(int seed)
{
    // T must be default constructible; the overload matching T sets the value.
    T e;
    setElement(e, seed);
    return e;
}

/// A rows x cols matrix whose elements follow the seed.
template <class T> CbaseMatr<T> matrix(unsigned rows, unsigned cols, int seed)
{
    // Elements take consecutive seeds in iteration order from seed onward: matrix<int>(2, 3, 1)
    // holds 4, 11, 18, 25, 32, 39.
    CbaseMatr<T> m(rows, cols);
    int k = seed;
    for (T& e : m)
        setElement(e, k++);
    return m;
}

template <class T> bool sameMatrix(const CbaseMatr<T>& a, const CbaseMatr<T>& b)
{
    // Dimensions and total size are checked first, so the flat loop over data() never reads past
    // either buffer.
    if (a.rows() != b.rows() || a.cols() != b.cols() || a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Written as !(==) so element types that only provide == still work.
        if (!(a.data()[i] == b.data()[i]))
            return false;
    }
    return true;
}

// Content by seed: sizes change with the seed too, so a copy of another seed is told apart.
template <class T> void fill(alg::CalgDataPrimitive<T>& item, int seed)
{
    item.setValue(element<T>(seed));
}
template <class T> void fill(alg::CalgDataVector<T>& item, int seed)
{
    item.data().clear();
    // The count is 3 + seed % 3: seeds 0, 1, 2 give 3, 4, 5 elements. A negative seed gives fewer,
    // because % keeps the sign (seed -1 gives 2). Element i uses seed + i.
    for (int i = 0; i < 3 + seed % 3; ++i)
        item.data().push_back(element<T>(seed + i));
}
template <class T> void fill(alg::CalgDataMatrix<T>& item, int seed)
{
    // 2 rows for even seeds, 3 for odd ones, always 3 columns.
    item.setData(matrix<T>(2 + unsigned(seed % 2), 3, seed));
}
template <class T> void fill(alg::CalgDataVecVectors<T>& item, int seed)
{
    auto& v = item.vectors();
    // 3 or 4 inner vectors. Only v[0] and v[2] get content, so v[1] and any v[3] stay empty and
    // show that empty inner vectors are kept.
    v.assign(3 + unsigned(seed % 2), CbaseVecN<T>());
    v[0].assign(2, element<T>(seed));
    v[2].assign(3, element<T>(seed + 1)); // v[1] stays empty
}
template <class T> void fill(alg::CalgDataVecMatrices<T>& item, int seed)
{
    auto& v = item.matrices();
    v.clear();
    // The second matrix has 3 or 4 columns, and its seed offset of 10 keeps its values apart from
    // the first matrix.
    v.push_back(matrix<T>(2, 2, seed));
    v.push_back(matrix<T>(1, 3 + unsigned(seed % 2), seed + 10));
}

/// A gray image whose size and bytes follow the seed.
inline Cimage image(int seed)
{
    // Width 3 to 5 and height 2 to 3 for non-negative seeds.
    Cimage img(CimgDefs::IMG_GRAY, 3 + seed % 3, 2 + seed % 2, true);
    // Bytes start at seed * 13 modulo 256 and rise by one per byte, wrapping from 255 to 0.
    unsigned char value = static_cast<unsigned char>(seed * 13);
    for (unsigned char& b : img)
        b = value++;
    return img;
}
/// Same pixel type, size and bytes (both empty counts as the same).
inline bool sameImage(const Cimage& a, const Cimage& b)
{
    // Validity must match. Two invalid images count as equal without looking at type or size.
    if (a.valid() != b.valid())
        return false;
    return !a.valid()
        || (a.type() == b.type() && a.width() == b.width() && a.height() == b.height()
            && std::equal(a.begin(), a.end(), b.begin(), b.end()));
}

inline void fill(alg::CalgDataImage& item, int seed)
{
    item.image() = image(seed);
}
inline void fill(alg::CalgDataVecImage& item, int seed)
{
    item.images().clear();
    // 2 or 3 images, each built from its own seed, so their sizes differ within one item.
    for (int i = 0; i < 2 + seed % 2; ++i)
        item.images().push_back(image(seed + i));
}
inline bool same(const alg::CalgDataImage& a, const alg::CalgDataImage& b)
{
    return sameImage(a.image(), b.image());
}
inline bool same(const alg::CalgDataVecImage& a, const alg::CalgDataVecImage& b)
{
    if (a.images().size() != b.images().size())
        return false;
    for (std::size_t i = 0; i < a.images().size(); ++i) {
        if (!sameImage(a.images()[i], b.images()[i]))
            return false;
    }
    return true;
}

template <class T> void fill(alg::CalgDataVec2dObject<T>& item, int seed)
{
    auto& objects = item.objects();
    // 2 or 3 objects, but only the first two are filled; a third stays default-constructed on both
    // sides and must still compare equal.
    objects.assign(2 + unsigned(seed % 2), alg::CalgData2dObject<T>());
    // The first object is a circle with a center, one parameter and two border points. The second
    // has inner points, a code and a text.
    objects[0].setType(alg::CalgData2dObject<T>::OBJ_CIRCLE);
    objects[0].center() = math::Cpoint2<T>(T(seed), T(seed + 1));
    objects[0].parameter().assign(1, seed * 0.5);
    objects[0].borderPoints().assign(2, element<Cvector2<T>>(seed));
    objects[1].innerPoints().assign(3, element<Cvector2<T>>(seed + 1));
    objects[1].setCode(seed);
    objects[1].setText("object " + std::to_string(seed));
}

template <class T> bool same(const alg::CalgData2dObject<T>& a, const alg::CalgData2dObject<T>& b)
{
    // Validity of the centers must match, and coordinates are compared only when both are valid.
    const bool centers = a.centerIsValid() == b.centerIsValid()
        && (!a.centerIsValid() || (a.center().x == b.center().x && a.center().y == b.center().y));
    return a.type() == b.type() && centers && a.parameter() == b.parameter()
        && a.borderPoints() == b.borderPoints() && a.innerPoints() == b.innerPoints()
        && a.code() == b.code() && a.text() == b.text();
}

template <class T> bool same(const alg::CalgDataPrimitive<T>& a, const alg::CalgDataPrimitive<T>& b)
{
    return a.value() == b.value();
}
template <class T> bool same(const alg::CalgDataVector<T>& a, const alg::CalgDataVector<T>& b)
{
    return a.data() == b.data();
}
template <class T> bool same(const alg::CalgDataMatrix<T>& a, const alg::CalgDataMatrix<T>& b)
{
    return sameMatrix(a.data(), b.data());
}
template <class T>
bool same(const alg::CalgDataVecVectors<T>& a, const alg::CalgDataVecVectors<T>& b)
{
    return a.vectors() == b.vectors();
}
template <class T>
bool same(const alg::CalgDataVec2dObject<T>& a, const alg::CalgDataVec2dObject<T>& b)
{
    if (a.objects().size() != b.objects().size())
        return false;
    for (std::size_t i = 0; i < a.objects().size(); ++i) {
        if (!same(a.objects()[i], b.objects()[i]))
            return false;
    }
    return true;
}
template <class T>
bool same(const alg::CalgDataVecMatrices<T>& a, const alg::CalgDataVecMatrices<T>& b)
{
    if (a.matrices().size() != b.matrices().size())
        return false;
    for (std::size_t i = 0; i < a.matrices().size(); ++i) {
        if (!sameMatrix(a.matrices()[i], b.matrices()[i]))
            return false;
    }
    return true;
}

// The value ranges of the random test data.
inline bool inRandomRange(int v)
{
    // Inclusive bounds, both for int and for double.
    return v >= -16383 && v <= 16384;
}
inline bool inRandomRange(double v)
{
    return v >= -1.0 && v <= 16384.0 / 16383.0;
}
template <class T, int N> bool inRandomRange(const core::CfixedVec<T, N>& e)
{
    // A vector is in range only if every component is.
    for (int i = 0; i < N; ++i) {
        if (!inRandomRange(e.v[i]))
            return false;
    }
    return true;
}
// Takes any iterable of scalars or fixed vectors; an empty range counts as in range.
template <class Range> bool allInRandomRange(const Range& values)
{
    for (const auto& v : values) {
        if (!inRandomRange(v))
            return false;
    }
    return true;
}

/// The eight element types of the typed items, for typed tests.
using TelementTypes = ::testing::Types<int, Cvector2<int>, Cvector3<int>, Cvector4<int>, double,
    Cvector2<double>, Cvector3<double>, Cvector4<double>>;

/// One item class: its name, the key it must carry, and type-erased make, fill and compare.
struct TitemClass
{
    // The label shown in test output.
    const char* name;
    alg::CalgData::enType type;
    alg::CalgData::enDataType dataType;
    // Return the result of X::create and X::createRandom as base pointers.
    alg::CalgData* (*create)();
    alg::CalgData* (*createRandom)();
    // These take base references and downcast to the entry's class without a check, so they must
    // only get items of that class.
    void (*fill)(alg::CalgData& item, int seed);
    bool (*same)(const alg::CalgData& a, const alg::CalgData& b);
    /// Whether `clone(target)` copies the reference rectangle (all but the image list).
    bool cloneCopiesRect;
};

template <class X>
TitemClass itemClass(
    const char* name, alg::CalgData::enType type, alg::CalgData::enDataType dataType)
{
    // The lambdas capture nothing, so they convert to the plain function pointers of TitemClass.
    // cloneCopiesRect is false only for CalgDataVecImage.
    return { name, type, dataType, []() -> alg::CalgData* { return X::create(); },
        []() -> alg::CalgData* { return X::createRandom(); },
        [](alg::CalgData& item, int seed) { algTest::fill(static_cast<X&>(item), seed); },
        [](const alg::CalgData& a, const alg::CalgData& b) {
            return algTest::same(static_cast<const X&>(a), static_cast<const X&>(b));
        },
        !std::is_same<X, alg::CalgDataVecImage>::value };
}

/// The 44 item classes: the 40 typed value items, the two object lists and the two image kinds.
inline const std::vector<TitemClass>& itemClasses()
{
    // Built once on first call as a function-local static. Order: primitive, vector, matrix,
    // vec-vectors, vec-matrices, each over the eight element types (40 entries), then 2D objects
    // of int and double, then the image and the image list (44).
    static const std::vector<TitemClass> classes = {
        itemClass<alg::CalgDataPrimitive<int>>(
            "CalgDataPrimitive<int>", alg::CalgData::TYPE_PRIMITIVE, alg::CalgData::DATATYPE_INT),
        itemClass<alg::CalgDataPrimitive<Cvector2<int>>>("CalgDataPrimitive<Cvector2<int>>",
            alg::CalgData::TYPE_PRIMITIVE, alg::CalgData::DATATYPE_VEC2_INT),
        itemClass<alg::CalgDataPrimitive<Cvector3<int>>>("CalgDataPrimitive<Cvector3<int>>",
            alg::CalgData::TYPE_PRIMITIVE, alg::CalgData::DATATYPE_VEC3_INT),
        itemClass<alg::CalgDataPrimitive<Cvector4<int>>>("CalgDataPrimitive<Cvector4<int>>",
            alg::CalgData::TYPE_PRIMITIVE, alg::CalgData::DATATYPE_VEC4_INT),
        itemClass<alg::CalgDataPrimitive<double>>("CalgDataPrimitive<double>",
            alg::CalgData::TYPE_PRIMITIVE, alg::CalgData::DATATYPE_DOUBLE),
        itemClass<alg::CalgDataPrimitive<Cvector2<double>>>("CalgDataPrimitive<Cvector2<double>>",
            alg::CalgData::TYPE_PRIMITIVE, alg::CalgData::DATATYPE_VEC2_DOUBLE),
        itemClass<alg::CalgDataPrimitive<Cvector3<double>>>("CalgDataPrimitive<Cvector3<double>>",
            alg::CalgData::TYPE_PRIMITIVE, alg::CalgData::DATATYPE_VEC3_DOUBLE),
        itemClass<alg::CalgDataPrimitive<Cvector4<double>>>("CalgDataPrimitive<Cvector4<double>>",
            alg::CalgData::TYPE_PRIMITIVE, alg::CalgData::DATATYPE_VEC4_DOUBLE),
        itemClass<alg::CalgDataVector<int>>(
            "CalgDataVector<int>", alg::CalgData::TYPE_VECTOR, alg::CalgData::DATATYPE_INT),
        itemClass<alg::CalgDataVector<Cvector2<int>>>("CalgDataVector<Cvector2<int>>",
            alg::CalgData::TYPE_VECTOR, alg::CalgData::DATATYPE_VEC2_INT),
        itemClass<alg::CalgDataVector<Cvector3<int>>>("CalgDataVector<Cvector3<int>>",
            alg::CalgData::TYPE_VECTOR, alg::CalgData::DATATYPE_VEC3_INT),
        itemClass<alg::CalgDataVector<Cvector4<int>>>("CalgDataVector<Cvector4<int>>",
            alg::CalgData::TYPE_VECTOR, alg::CalgData::DATATYPE_VEC4_INT),
        itemClass<alg::CalgDataVector<double>>(
            "CalgDataVector<double>", alg::CalgData::TYPE_VECTOR, alg::CalgData::DATATYPE_DOUBLE),
        itemClass<alg::CalgDataVector<Cvector2<double>>>("CalgDataVector<Cvector2<double>>",
            alg::CalgData::TYPE_VECTOR, alg::CalgData::DATATYPE_VEC2_DOUBLE),
        itemClass<alg::CalgDataVector<Cvector3<double>>>("CalgDataVector<Cvector3<double>>",
            alg::CalgData::TYPE_VECTOR, alg::CalgData::DATATYPE_VEC3_DOUBLE),
        itemClass<alg::CalgDataVector<Cvector4<double>>>("CalgDataVector<Cvector4<double>>",
            alg::CalgData::TYPE_VECTOR, alg::CalgData::DATATYPE_VEC4_DOUBLE),
        itemClass<alg::CalgDataMatrix<int>>(
            "CalgDataMatrix<int>", alg::CalgData::TYPE_MATRIX, alg::CalgData::DATATYPE_INT),
        itemClass<alg::CalgDataMatrix<Cvector2<int>>>("CalgDataMatrix<Cvector2<int>>",
            alg::CalgData::TYPE_MATRIX, alg::CalgData::DATATYPE_VEC2_INT),
        itemClass<alg::CalgDataMatrix<Cvector3<int>>>("CalgDataMatrix<Cvector3<int>>",
            alg::CalgData::TYPE_MATRIX, alg::CalgData::DATATYPE_VEC3_INT),
        itemClass<alg::CalgDataMatrix<Cvector4<int>>>("CalgDataMatrix<Cvector4<int>>",
            alg::CalgData::TYPE_MATRIX, alg::CalgData::DATATYPE_VEC4_INT),
        itemClass<alg::CalgDataMatrix<double>>(
            "CalgDataMatrix<double>", alg::CalgData::TYPE_MATRIX, alg::CalgData::DATATYPE_DOUBLE),
        itemClass<alg::CalgDataMatrix<Cvector2<double>>>("CalgDataMatrix<Cvector2<double>>",
            alg::CalgData::TYPE_MATRIX, alg::CalgData::DATATYPE_VEC2_DOUBLE),
        itemClass<alg::CalgDataMatrix<Cvector3<double>>>("CalgDataMatrix<Cvector3<double>>",
            alg::CalgData::TYPE_MATRIX, alg::CalgData::DATATYPE_VEC3_DOUBLE),
        itemClass<alg::CalgDataMatrix<Cvector4<double>>>("CalgDataMatrix<Cvector4<double>>",
            alg::CalgData::TYPE_MATRIX, alg::CalgData::DATATYPE_VEC4_DOUBLE),
        itemClass<alg::CalgDataVecVectors<int>>("CalgDataVecVectors<int>",
            alg::CalgData::TYPE_VEC_VECTORS, alg::CalgData::DATATYPE_INT),
        itemClass<alg::CalgDataVecVectors<Cvector2<int>>>("CalgDataVecVectors<Cvector2<int>>",
            alg::CalgData::TYPE_VEC_VECTORS, alg::CalgData::DATATYPE_VEC2_INT),
        itemClass<alg::CalgDataVecVectors<Cvector3<int>>>("CalgDataVecVectors<Cvector3<int>>",
            alg::CalgData::TYPE_VEC_VECTORS, alg::CalgData::DATATYPE_VEC3_INT),
        itemClass<alg::CalgDataVecVectors<Cvector4<int>>>("CalgDataVecVectors<Cvector4<int>>",
            alg::CalgData::TYPE_VEC_VECTORS, alg::CalgData::DATATYPE_VEC4_INT),
        itemClass<alg::CalgDataVecVectors<double>>("CalgDataVecVectors<double>",
            alg::CalgData::TYPE_VEC_VECTORS, alg::CalgData::DATATYPE_DOUBLE),
        itemClass<alg::CalgDataVecVectors<Cvector2<double>>>("CalgDataVecVectors<Cvector2<double>>",
            alg::CalgData::TYPE_VEC_VECTORS, alg::CalgData::DATATYPE_VEC2_DOUBLE),
        itemClass<alg::CalgDataVecVectors<Cvector3<double>>>("CalgDataVecVectors<Cvector3<double>>",
            alg::CalgData::TYPE_VEC_VECTORS, alg::CalgData::DATATYPE_VEC3_DOUBLE),
        itemClass<alg::CalgDataVecVectors<Cvector4<double>>>("CalgDataVecVectors<Cvector4<double>>",
            alg::CalgData::TYPE_VEC_VECTORS, alg::CalgData::DATATYPE_VEC4_DOUBLE),
        itemClass<alg::CalgDataVecMatrices<int>>("CalgDataVecMatrices<int>",
            alg::CalgData::TYPE_VEC_MATRICES, alg::CalgData::DATATYPE_INT),
        itemClass<alg::CalgDataVecMatrices<Cvector2<int>>>("CalgDataVecMatrices<Cvector2<int>>",
            alg::CalgData::TYPE_VEC_MATRICES, alg::CalgData::DATATYPE_VEC2_INT),
        itemClass<alg::CalgDataVecMatrices<Cvector3<int>>>("CalgDataVecMatrices<Cvector3<int>>",
            alg::CalgData::TYPE_VEC_MATRICES, alg::CalgData::DATATYPE_VEC3_INT),
        itemClass<alg::CalgDataVecMatrices<Cvector4<int>>>("CalgDataVecMatrices<Cvector4<int>>",
            alg::CalgData::TYPE_VEC_MATRICES, alg::CalgData::DATATYPE_VEC4_INT),
        itemClass<alg::CalgDataVecMatrices<double>>("CalgDataVecMatrices<double>",
            alg::CalgData::TYPE_VEC_MATRICES, alg::CalgData::DATATYPE_DOUBLE),
        itemClass<alg::CalgDataVecMatrices<Cvector2<double>>>(
            "CalgDataVecMatrices<Cvector2<double>>", alg::CalgData::TYPE_VEC_MATRICES,
            alg::CalgData::DATATYPE_VEC2_DOUBLE),
        itemClass<alg::CalgDataVecMatrices<Cvector3<double>>>(
            "CalgDataVecMatrices<Cvector3<double>>", alg::CalgData::TYPE_VEC_MATRICES,
            alg::CalgData::DATATYPE_VEC3_DOUBLE),
        itemClass<alg::CalgDataVecMatrices<Cvector4<double>>>(
            "CalgDataVecMatrices<Cvector4<double>>", alg::CalgData::TYPE_VEC_MATRICES,
            alg::CalgData::DATATYPE_VEC4_DOUBLE),
        itemClass<alg::CalgDataVec2dObject<int>>("CalgDataVec2dObject<int>",
            alg::CalgData::TYPE_OBJECTS_2D, alg::CalgData::DATATYPE_INT),
        itemClass<alg::CalgDataVec2dObject<double>>("CalgDataVec2dObject<double>",
            alg::CalgData::TYPE_OBJECTS_2D, alg::CalgData::DATATYPE_DOUBLE),
        itemClass<alg::CalgDataImage>(
            "CalgDataImage", alg::CalgData::TYPE_IMAGE, alg::CalgData::DATATYPE_DEFAULT),
        itemClass<alg::CalgDataVecImage>(
            "CalgDataVecImage", alg::CalgData::TYPE_VEC_IMAGES, alg::CalgData::DATATYPE_DEFAULT),
    };
    return classes;
}

} // namespace algTest
