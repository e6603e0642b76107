#pragma once

#include "CalgData.h"
#include "CalgData2dObject.h"
#include "CbaseVecN.h"

namespace alg {

/// A list of 2D objects (kind 4 "Objects-2d"; element type 1 for int, 5 for double); empty in a
/// new item.
template <class T> class PLANZO_EXPORT CalgDataVec2dObject : public CalgData
{
public:
    CalgDataVec2dObject();
    ~CalgDataVec2dObject() override;

    /// A new default item (the data factory's creator); the caller owns it.
    static CalgDataVec2dObject* create();
    /// A new item of test data: 5 to 104 objects, each of type 1 to 5 with a random center,
    /// 0 to 4 parameters, 0 to 99 border and 0 to 99 inner points, a code from -2 to 97 and no
    /// text. Int components lie in -16383..16384, double ones in -1..16384/16383; every size
    /// and value is a fresh `std::rand()` draw modulo 32768 (not seeded). Reference rectangle (0, 0)-(1, 1).
    static CalgDataVec2dObject* createRandom();
    static enType s_type() { return TYPE_OBJECTS_2D; }
    static enDataType s_dataType() { return _private::TelementType<T>::value; }

    /// `target` receives copies of all objects and the reference rectangle; CalgThrow 35 for a
    /// target of another class.
    void clone(CalgData& target) const override;
    CalgData* clone() const override;

    CbaseVecN<CalgData2dObject<T>>& objects() { return m_objects; }
    const CbaseVecN<CalgData2dObject<T>>& objects() const { return m_objects; }

private:
    CbaseVecN<CalgData2dObject<T>> m_objects;
};

extern template class CalgDataVec2dObject<int>;
extern template class CalgDataVec2dObject<double>;

} // namespace alg
