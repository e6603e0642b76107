#pragma once

#include "numvo_0015_export.h"

namespace math {

/// Small numeric helpers (T = float, double), also the base of the linear equation solvers.
/// Stateless; NaN arguments give NaN or follow the comparisons as written.
template <class T> class NUMVO_EXPORT cNRB_math
{
public:
    /// √(a² + b²) without overflow or underflow of the squares (scaled by the larger magnitude).
    static T pythag(T const& a, T const& b);
    /// The same value as `pythag`.
    static T absDistance(T const& a, T const& b);
    /// √(b² + a²), computed directly (the squares may overflow).
    static T calcEuclidDist(T const& a, T const& b);
    /// a when b > 0, otherwise -a (b = 0 gives -a).
    static T sign(T const& a, T const& b);
    /// |a| with the sign of b: -|a| when b < 0, otherwise |a| (b = 0 gives |a|).
    static T setSignof(T const& a, T const& b);
    /// a when b > a, otherwise b (equal values give b).
    static T min(T const& a, T const& b);
    /// a when b < a, otherwise b (equal values give b).
    static T max(T const& a, T const& b);
    /// The larger magnitude: |a| when |b| < |a|, otherwise |b|.
    static T absmax(T const& a, T const& b);
};

} // namespace math
