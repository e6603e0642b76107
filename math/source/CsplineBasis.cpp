/*
 * Builds the knot vector of a B-spline basis of a given order and evaluates the basis functions on
 * it. A constructor fills the vector by an open uniform, chord-length or periodic uniform scheme,
 * and replaceKnotVec can swap in another. The evaluators then read it. intervals marks the knot
 * span holding t and the first index of the window of functions that can be nonzero there. basis
 * raises that order-1 indicator to the full order, and dbasis does the same while also carrying
 * first and second derivatives. rbasis weights an already evaluated window and rescales it in
 * place.
 */
#include "CsplineBasis.h"

#include "CthrowSpline.h"
#include "stdEmpty.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace math {

namespace {

void requireOrder(int order, int minimum)
{
    if (order < minimum)
        CORE_THROW(CthrowSpline(CthrowSpline::ERR_INVALID_ORDER, std::c_empty) << order);
}

void requireCount(long long npts)
{
    if (npts < 0)
        CORE_THROW(CthrowSpline(CthrowSpline::ERR_INVALID_ARGUMENT, std::c_empty) << npts);
}

} // namespace

CsplineBasis::CsplineBasis(int order, enKnots kind, CbaseVecN<Cpoint3<double>> const& ctrl)
    : m_order(order)
{
    // Chord-length knots read the chord at index points − order, which exists only for order 2 or
    // more; the other schemes accept order 1.
    requireOrder(order, kind == CHORD_LENGTH ? 2 : 1);
    // Every scheme fills order + point count knots, e.g. 8 for order 3 with 5 points.
    m_knots.assign(size_t(order) + ctrl.size(), 0.0);
    const int npts = static_cast<int>(ctrl.size());
    switch (kind) {
    case OPEN_UNIFORM:
        knot(npts);
        break;
    case CHORD_LENGTH:
        knotc(ctrl);
        break;
    case PERIODIC_UNIFORM:
        knotu(npts);
        break;
    }
}

CsplineBasis::CsplineBasis(int order, int npts)
    : m_order(order)
{
    requireOrder(order, 1);
    requireCount(npts);
    m_knots.assign(size_t(order) + size_t(npts), 0.0);
    knot(npts);
}

CsplineBasis::CsplineBasis(CsplineBasis const& other) = default;
CsplineBasis& CsplineBasis::operator=(CsplineBasis const& other) = default;
CsplineBasis::~CsplineBasis() = default;

double CsplineBasis::EPS()
{
    return 0x1p-52;
}

void CsplineBasis::replaceKnotVec(std::vector<double> const& knots)
{
    m_knots = knots;
}

void CsplineBasis::knot(int npts)
{
    const size_t n = m_knots.size();
    const size_t k = size_t(m_order);
    if (n == 0)
        return;
    m_knots[0] = 0;
    // A knot steps up by 1 only at indices from the order to the point count, so order 3 with 5
    // points yields 0,0,0,1,2,3,3,3.
    for (size_t i = 1; i < n; ++i)
        m_knots[i] = m_knots[i - 1] + ((k <= i && i <= size_t(npts)) ? 1.0 : 0.0);
}

void CsplineBasis::knotu(int)
{
    // Knots equal their index, so no end value repeats.
    for (size_t i = 0; i < m_knots.size(); ++i)
        m_knots[i] = double(i);
}

void CsplineBasis::knotc(CbaseVecN<Cpoint3<double>> const& ctrl)
{
    const int npts = static_cast<int>(ctrl.size());
    const int k = m_order;
    std::vector<double> chord(npts > 1 ? size_t(npts - 1) : 0);
    double L = 0;
    for (size_t j = 0; j < chord.size(); ++j) {
        chord[j] = (ctrl[j + 1] - ctrl[j]).length();
        L += chord[j];
    }
    // A polygon without length has no chords to space the knots by.
    if (!(L > 0)) {
        knot(npts);
        return;
    }
    // Both ends are clamped, at 0 and at c = points − order + 1. With order 2 and points (0,0,0),
    // (1,0,0), (3,0,0), the chords are 1 and 2, L = 3 and c = 2, giving knots 0, 0, 4/3, 2, 2.
    const double c = double(npts - k + 1);
    for (int i = 0; i < k; ++i)
        m_knots[size_t(i)] = 0;
    double before = 0; // chord_0 + ... + chord_{i-1}
    for (int i = 1; i <= npts - k; ++i) {
        before += chord[size_t(i - 1)];
        m_knots[size_t(k - 1 + i)] = (c * before + i * chord[size_t(i)]) / L;
    }
    for (int i = npts; i < npts + k; ++i)
        m_knots[size_t(i)] = c;
}

void CsplineBasis::intervals(
    double t, std::vector<double>& N, unsigned int& index, unsigned endBack) const
{
    const size_t n = N.size();
    const size_t k = size_t(m_order);
    // N needs at least order + endBack values so the end window below cannot start before 0, and
    // no more than the knot count, since N[j] reads knot j + 1.
    if (n > m_knots.size() || n < k + endBack)
        CORE_THROW(CthrowSpline(CthrowSpline::ERR_INVALID_ARGUMENT, std::c_empty) << n);
    long long found = -1;
    for (size_t j = 0; j + 1 < n; ++j) {
        // Spans are half open, so a t before the first knot leaves every value 0 and index 0.
        const bool in = m_knots[j] <= t && t < m_knots[j + 1];
        N[j] = in ? 1.0 : 0.0;
        if (in)
            found = (long long)j;
    }
    N[n - 1] = 0;
    const long long first = found + 1 - (long long)k;
    index = found < 0 || first < 0 ? 0u : unsigned(first);
    // The last knot lies in no half-open span, so the final span's function is set by hand. With 8
    // knots and order 3 that is N[4], and basis starts its window at 4.
    if (t == m_knots.back()) {
        N[n - k - 1] = 1;
        index = unsigned(n - k - endBack);
    }
}

void CsplineBasis::basis(double const& t, std::vector<double>& N, unsigned int& index) const
{
    intervals(t, N, index, 1);
    const size_t n = N.size();
    const size_t k = size_t(m_order);
    const std::vector<double>& x = m_knots;
    for (size_t i = 2; i <= k; ++i) {
        // Ascending j keeps N[j + 1] at the previous order's value until N[j] has used it.
        for (size_t j = index; j + 1 < n && j < index + k; ++j) {
            if (N[j] == 0 && N[j + 1] == 0)
                continue;
            // A term is 0 when its value is 0 or its two knots are equal (or lie beyond the
            // vector, which only a replaced knot vector of the wrong length can cause).
            double a = 0;
            if (N[j] != 0 && j + i - 1 < x.size() && x[j + i - 1] != x[j])
                a = N[j] * (t - x[j]) / (x[j + i - 1] - x[j]);
            double b = 0;
            if (N[j + 1] != 0 && j + i < x.size() && x[j + i] != x[j + 1])
                b = N[j + 1] * (x[j + i] - t) / (x[j + i] - x[j + 1]);
            N[j] = a + b;
        }
    }
}

void CsplineBasis::rbasis(
    std::vector<double>& N, std::vector<double> const& h, unsigned int const& index) const
{
    const size_t end = std::min(N.size(), std::min(h.size(), size_t(index) + size_t(m_order)));
    double sum = 0;
    for (size_t j = index; j < end; ++j)
        sum += N[j] * h[j];
    // A weighted sum below 2^-52 throws instead of dividing; otherwise the window's values
    // afterwards sum to 1.
    if (std::fabs(sum) < EPS())
        CORE_THROW(CthrowSpline(CthrowSpline::ERR_INVALID_DIVISION, std::c_empty));
    for (size_t j = index; j < end; ++j)
        N[j] = N[j] * h[j] / sum;
}

void CsplineBasis::dbasis(double const& t, std::vector<double>& N, std::vector<double>& D1,
    std::vector<double>& D2, unsigned int& index) const
{
    const size_t k = size_t(m_order);
    // At the last knot the window starts three functions before the last one, where the second
    // derivative of a clamped end reaches; an order-2 window holds two functions.
    const unsigned endBack = k >= 3 ? 3 : (k == 2 ? 2 : 1);
    if (D1.size() != N.size() || D2.size() != N.size())
        CORE_THROW(CthrowSpline(CthrowSpline::ERR_INVALID_ARGUMENT, std::c_empty) << D1.size());
    index = 0;
    intervals(t, N, index, endBack);
    const size_t n = N.size();
    std::fill(D1.begin(), D1.end(), 0.0);
    std::fill(D2.begin(), D2.end(), 0.0);
    // Order 1 is piecewise constant, so its derivatives stay 0.
    if (k <= 1)
        return;
    const std::vector<double>& x = m_knots;
    for (size_t i = 2; i <= k; ++i) {
        for (size_t j = index; j + 1 < n && j < index + k; ++j) {
            // Old values are copied because N[j] is overwritten before the derivative lines need
            // it. No pair of zero values is skipped, since a derivative can be nonzero where the
            // values are 0.
            const double n0 = N[j], n1 = N[j + 1];
            const double d0 = D1[j], d1 = D1[j + 1];
            const double s0 = D2[j], s1 = D2[j + 1];
            // The spans of the two terms; a zero span (or one beyond the vector) makes its
            // terms 0, as does a zero value in front of them.
            const bool left = j + i - 1 < x.size() && x[j + i - 1] != x[j];
            const bool right = j + i < x.size() && x[j + i] != x[j + 1];
            const double l = left ? x[j + i - 1] - x[j] : 0;
            const double r = right ? x[j + i] - x[j + 1] : 0;
            const double tl = t - x[j];
            const double tr = right ? x[j + i] - t : 0;
            auto term = [](bool span, double num, double den) {
                return span && num != 0 ? num / den : 0.0;
            };
            N[j] = term(left, tl * n0, l) + term(right, tr * n1, r);
            // The derivative lines apply the product rule to the value line: tl·n0/l contributes
            // n0/l and tr·n1/r contributes −n1/r, and the second-derivative line doubles those
            // first-derivative terms.
            D1[j] = term(left, n0 + tl * d0, l) + term(right, tr * d1 - n1, r);
            D2[j] = term(left, 2 * d0 + tl * s0, l) + term(right, tr * s1 - 2 * d1, r);
        }
    }
}

} // namespace math
