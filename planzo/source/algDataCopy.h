#pragma once

// What the clone operations of the data items share: the class check of `clone(target)`, a new
// item made through `clone(target)`, and the matrix copy that reuses storage of equal shape.

#include "CalgData.h"
#include "CalgThrow.h"
#include "CbaseMatr.h"

#include <algorithm>
#include <memory>

namespace alg::_private {

/// `target` as an item of the class of `self`. Throws CalgThrow 35 when its kind or element type
/// differs, before anything is touched.
template <class X> X& sameClass(const X& self, CalgData& target)
{
    if (!self.matches(target))
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_DATA_TYPE_SAFETY, std::c_empty));
    return static_cast<X&>(target);
}

/// A new default item of the class of `self` that `self.clone(item)` filled; the caller owns it.
/// A failure releases the partly built item.
template <class X> CalgData* cloneNew(const X& self)
{
    std::unique_ptr<X> copy(X::create());
    self.clone(*copy);
    return copy.release();
}

/// Copies `from` into `to`: element by element into the same storage when the shapes agree,
/// otherwise `to` takes a new copy (its old storage is released only once the copy exists).
template <class T> void copyMatrix(const CbaseMatr<T>& from, CbaseMatr<T>& to)
{
    if (&from == &to)
        return;
    if (from.rows() == to.rows() && from.cols() == to.cols() && from.size() == to.size()) {
        std::copy(from.begin(), from.end(), to.begin());
        return;
    }
    CbaseMatr<T> copy(from);
    to.swap(copy);
}

} // namespace alg::_private
