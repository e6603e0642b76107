#pragma once

#include "CbaseVecN.h"
#include "Cpoint2.h"
#include "Cvector.h"
#include "planzo_0015_export.h"

#include <string>

namespace alg {

/// One 2D geometric object found by an algorithm (a point, line, rectangle, circle, ellipse or
/// polygon), for T = int or double: a plain value record, not a data item. Lists of them travel
/// in `CalgDataVec2dObject<T>`. What the center, parameters and point lists mean is up to the
/// algorithm that makes the object.
template <class T> class PLANZO_EXPORT CalgData2dObject
{
public:
    /// The object kinds; 0 and any value outside 1..6 read as "invalid".
    enum enObjectType : int {
        OBJ_INVALID = 0,
        OBJ_POINT = 1,
        OBJ_LINE = 2,
        OBJ_RECT = 3,
        OBJ_CIRCLE = 4,
        OBJ_ELLIPSE = 5,
        OBJ_POLYGON = 6
    };
    /// The code of an object without one.
    static constexpr int NO_CODE = 2147483647;

    /// Type 0, center (NaN, NaN) for double and (0, 0) for int, empty lists, no code, no text.
    CalgData2dObject();

    /// The type as stored; `setType` takes any int.
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }

    math::Cpoint2<T>& center() { return m_center; }
    const math::Cpoint2<T>& center() const { return m_center; }
    /// For double, neither coordinate is NaN; always true for int.
    bool centerIsValid() const { return m_center.isValid(); }

    /// Parameters of the object (doubles also for T = int).
    CbaseVecN<double>& parameter() { return m_parameter; }
    const CbaseVecN<double>& parameter() const { return m_parameter; }
    CbaseVecN<Cvector2<T>>& borderPoints() { return m_borderPoints; }
    const CbaseVecN<Cvector2<T>>& borderPoints() const { return m_borderPoints; }
    CbaseVecN<Cvector2<T>>& innerPoints() { return m_innerPoints; }
    const CbaseVecN<Cvector2<T>>& innerPoints() const { return m_innerPoints; }

    /// Any int; `NO_CODE` means none.
    int code() const { return m_code; }
    void setCode(int code) { m_code = code; }
    bool codeIsValid() const { return m_code != NO_CODE; }

    const std::string& text() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }

    /// "point", "line", "rect", "circle", "ellipse", "polygon" for 1 to 6, "invalid" otherwise.
    static std::string objectType2string(int type);
    /// 1 to 6 for exactly those texts (case counts), 0 for any other text.
    static int string2objectType(const std::string& text);

private:
    int m_type;
    math::Cpoint2<T> m_center;
    CbaseVecN<double> m_parameter;
    CbaseVecN<Cvector2<T>> m_borderPoints;
    CbaseVecN<Cvector2<T>> m_innerPoints;
    int m_code;
    std::string m_text;
};

extern template class CalgData2dObject<int>;
extern template class CalgData2dObject<double>;

} // namespace alg
