#pragma once

#include "Cpoint2.h"
#include "CtransPrm2.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// The interface of the estimators of a plane transform from corresponding points
/// (T = float, double): set the source and the destination points (in any order, each may be set
/// again), then `transform` estimates the parameters by least squares and can be called again.
///
/// Estimators are used through their concrete type: the destructor is not virtual (and is
/// protected here, so no estimator is deleted through this interface).
template <class T> class NUMVO_EXPORT Ctrans2_Basic
{
public:
    /// `transform` before both sets were given.
    struct NUMVO_EXPORT xNotInitialized
    {
    };
    /// Different numbers of source and destination points.
    struct NUMVO_EXPORT xArgumentMismatch
    {
    };
    /// The points do not determine the parameters.
    struct NUMVO_EXPORT xNotSolved
    {
    };

    Ctrans2_Basic() = default;
    Ctrans2_Basic(Ctrans2_Basic const&) = default;
    Ctrans2_Basic& operator=(Ctrans2_Basic const&) = default;

    /// The estimated parameters. Throws xNotInitialized, xArgumentMismatch, xNotSolved (see the
    /// estimator) or, where an estimator says so, `CthrowMath`.
    virtual CtransPrm2<T> transform() = 0;
    virtual void setSource(std::vector<Cpoint2<T>> const& points) = 0;
    virtual void setDest(std::vector<Cpoint2<T>> const& points) = 0;
    /// `setSource(source)`, then `setDest(dest)`.
    virtual void setAll(std::vector<Cpoint2<T>> const& source, std::vector<Cpoint2<T>> const& dest);

protected:
    ~Ctrans2_Basic() = default;
    /// Throws xNotInitialized unless both sets were given, then xArgumentMismatch unless their
    /// counts agree, then xNotSolved for no points.
    void checkCounts() const;

    bool m_sourceSet = false;
    bool m_destSet = false;
    int m_nSource = 0;
    int m_nDest = 0;
};

template <class T>
void Ctrans2_Basic<T>::setAll(
    std::vector<Cpoint2<T>> const& source, std::vector<Cpoint2<T>> const& dest)
{
    setSource(source);
    setDest(dest);
}

template <class T> void Ctrans2_Basic<T>::checkCounts() const
{
    if (!m_sourceSet || !m_destSet)
        throw xNotInitialized();
    if (m_nSource != m_nDest)
        throw xArgumentMismatch();
    if (m_nSource == 0)
        throw xNotSolved();
}

} // namespace math
