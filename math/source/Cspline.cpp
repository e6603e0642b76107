/*
 * Evaluates 3D B-spline curves from control points: plain, rational with one weight per control
 * point, and plain with first and second derivatives. Each make call checks the inputs, builds a
 * new m_basis from the order, the knot kind and the control points, and samples nOut parameters
 * spread evenly over the knot range. Each output point is the sum of the control points weighted
 * by the basis values at its parameter. The other functions work on the results: curvature from
 * derivatives, bounded smoothing, polyline length, and a least-squares fit of control points to
 * data.
 */
#include "Cspline.h"

#include "Cmatrix.h"
#include "Csolver_svd.h"
#include "CthrowSpline.h"
#include "stdEmpty.h"

#include <cmath>
#include <string>

namespace math {

namespace {

using Tpoints = CbaseVecN<Cpoint3<double>>;

// The parameter of sample i of n over [start, end]: start + i·step, the last sample (n >= 2)
// exactly at the end; the parameter is moved onto the last knot when it falls short of it by
// less than 2^-52.
double sampleAt(int i, int n, double start, double end, double lastKnot)
{
    double t = start;
    if (n >= 2)
        t = i == n - 1 ? end : start + double(i) * ((end - start) / double(n - 1));
    if (lastKnot - t < CsplineBasis::EPS())
        t = lastKnot;
    return t;
}

} // namespace

Cspline::Cspline(int order, CsplineBasis::enKnots knots)
    : m_kind(knots)
    , m_order(order)
{
    if (order < 2)
        CORE_THROW(
            CthrowSpline("Cspline: ", CthrowSpline::ERR_INVALID_ORDER, std::c_empty) << order);
}

Cspline::Cspline(Cspline const& other) = default;
Cspline& Cspline::operator=(Cspline const& other) = default;
Cspline::~Cspline() = default;

Loki::SmartPtr<CsplineBasis> Cspline::getBasis() const
{
    return m_basis;
}

void Cspline::check(char const* name, Tpoints const& ctrl, int nOut) const
{
    if (nOut < 0)
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_ARGUMENT, std::c_empty) << nOut);
    if (ctrl.size() < size_t(m_order))
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_CTRLPTS, std::c_empty));
}

double Cspline::parameter(int i, int nOut) const
{
    const std::vector<double>& knots = m_basis->getKnotVec();
    const double last = knots.back();
    double start = 0;
    double end = last;
    // A periodic uniform basis leaves order - 1 knot spans off each end: order 4 with a last knot
    // of 10 samples from 3 to 7.
    if (m_kind == CsplineBasis::PERIODIC_UNIFORM) {
        start = double(m_order - 1);
        end = last - double(m_order - 1);
    }
    return sampleAt(i, nOut, start, end, last);
}

void Cspline::makeNormalSpline3d(Tpoints const& ctrl, int nOut, Tpoints& out)
{
    check("makeNormalSpline3d: ", ctrl, nOut);
    // Each make call replaces the basis, so getBasis afterwards gives the basis of the latest
    // curve.
    m_basis = Loki::SmartPtr<CsplineBasis>(new CsplineBasis(m_order, m_kind, ctrl));
    bspline(ctrl, nOut, out);
}

void Cspline::makeRationalSpline3d(
    Tpoints const& ctrl, std::vector<double> const& h, int nOut, Tpoints& out)
{
    const char* name = "makeRationalSpline3d: ";
    check(name, ctrl, nOut);
    if (h.size() != ctrl.size())
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_CTRLWGHT, std::c_empty));
    m_basis = Loki::SmartPtr<CsplineBasis>(new CsplineBasis(m_order, m_kind, ctrl));
    rbspline(ctrl, h, nOut, out);
}

void Cspline::makeDerivativeSpline3d(
    Tpoints const& ctrl, Tpoints& d1, Tpoints& d2, int nOut, Tpoints& out)
{
    check("makeDerivativeSpline3d: ", ctrl, nOut);
    m_basis = Loki::SmartPtr<CsplineBasis>(new CsplineBasis(m_order, m_kind, ctrl));
    dbspline(ctrl, d1, d2, nOut, out);
}

void Cspline::bspline(Tpoints const& ctrl, int nOut, Tpoints& out)
{
    const CsplineBasis& B = *m_basis;
    const size_t npts = ctrl.size();
    const size_t k = size_t(m_order);
    std::vector<double> N(npts + k, 0.0);
    out.resize(size_t(nOut));
    for (int i = 0; i < nOut; ++i) {
        unsigned index = 0;
        // basis fills N and sets index; only the k entries from index, and none past the last
        // control point, are summed.
        B.basis(parameter(i, nOut), N, index);
        Cpoint3<double> p(0, 0, 0);
        for (size_t j = index; j < index + k && j < npts; ++j) {
            if (N[j] != 0)
                p += ctrl[j] * N[j];
        }
        out[size_t(i)] = p;
    }
}

void Cspline::rbspline(Tpoints const& ctrl, std::vector<double> const& h, int nOut, Tpoints& out)
{
    const CsplineBasis& B = *m_basis;
    const size_t npts = ctrl.size();
    const size_t k = size_t(m_order);
    std::vector<double> weights(h);
    // The weights are padded with zeros to N's length; the sum below reads the values that rbasis
    // leaves in N.
    weights.resize(npts + k, 0.0);
    std::vector<double> N(npts + k, 0.0);
    out.resize(size_t(nOut));
    for (int i = 0; i < nOut; ++i) {
        unsigned index = 0;
        B.basis(parameter(i, nOut), N, index);
        B.rbasis(N, weights, index);
        Cpoint3<double> p(0, 0, 0);
        for (size_t j = index; j < index + k && j < npts; ++j) {
            if (N[j] != 0)
                p += ctrl[j] * N[j];
        }
        out[size_t(i)] = p;
    }
}

void Cspline::dbspline(Tpoints const& ctrl, Tpoints& d1, Tpoints& d2, int nOut, Tpoints& out)
{
    const CsplineBasis& B = *m_basis;
    const size_t npts = ctrl.size();
    const size_t k = size_t(m_order);
    std::vector<double> N(npts + k, 0.0);
    std::vector<double> D1(npts + k, 0.0);
    std::vector<double> D2(npts + k, 0.0);
    out.resize(size_t(nOut));
    d1.resize(size_t(nOut));
    d2.resize(size_t(nOut));
    for (int i = 0; i < nOut; ++i) {
        unsigned index = 0;
        // dbasis gives the basis values and their first and second derivatives in the same layout,
        // so a single loop forms the point and both derivative vectors.
        B.dbasis(parameter(i, nOut), N, D1, D2, index);
        Cpoint3<double> p(0, 0, 0);
        Cpoint3<double> q(0, 0, 0);
        Cpoint3<double> r(0, 0, 0);
        for (size_t j = index; j < index + k && j < npts; ++j) {
            if (N[j] != 0)
                p += ctrl[j] * N[j];
            if (D1[j] != 0)
                q += ctrl[j] * D1[j];
            if (D2[j] != 0)
                r += ctrl[j] * D2[j];
        }
        out[size_t(i)] = p;
        d1[size_t(i)] = q;
        d2[size_t(i)] = r;
    }
}

void Cspline::getCurvature(Tpoints const& d1, Tpoints const& d2, std::vector<double>& k)
{
    k.clear();
    k.reserve(d1.size());
    const size_t n = std::min(d1.size(), d2.size());
    for (size_t i = 0; i < n; ++i) {
        const double a = d1[i].length();
        const double b = d2[i].length();
        // Curvature is |d1 × d2| / |d1|³, so d1 = (1, 0, 0) and d2 = (0, 2, 0) give 2. A zero
        // derivative gives 0, and only as many entries as the shorter list are produced.
        k.push_back(a > 0 && b > 0 ? cross(d1[i], d2[i]).length() / (a * a * a) : 0.0);
    }
}

void Cspline::smoothControlPoints(Tpoints& pts, int passes, double maxShift)
{
    const size_t n = pts.size();
    // Fewer than 10 points, or a maxShift that is not positive or is NaN, leave the points
    // unchanged.
    if (n < 10 || !(maxShift > 0))
        return;
    const Tpoints start(pts);
    const double limit = maxShift * maxShift;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 3; i + 4 <= n; ++i) {
            // The weights 9/16 and -1/16 sum to one, so evenly spaced points on a line stay put:
            // with x = i the result is 2i·0.5625 - 2i·0.0625 = i. The first three and last three
            // points never move, and updates are made in place, so each point sees its already
            // smoothed left neighbours.
            Cpoint3<double> p
                = (pts[i - 1] + pts[i + 1]) * 0.5625 - (pts[i - 3] + pts[i + 3]) * 0.0625;
            const Cpoint3<double> shift = p - start[i];
            const double D = dot(shift, shift);
            // The total shift from the starting position, over all passes, is cut back to length
            // maxShift along its own direction.
            if (D > limit)
                p = start[i] + shift * std::sqrt(limit / D);
            pts[i] = p;
        }
    }
}

double Cspline::getSplineLength(Tpoints const& pts)
{
    double length = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        length += (pts[i] - pts[i - 1]).length();
    return length;
}

void Cspline::generateControlPoints(int order, int nCtrl, Tpoints const& data, Tpoints& ctrl)
{
    const char* name = "generateControlPoints: ";
    if (order < 1)
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_ORDER, std::c_empty) << order);
    if (nCtrl < order)
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_CTRLPTS, std::c_empty));
    if (data.size() < size_t(nCtrl))
        CORE_THROW(CthrowSpline(name, CthrowSpline::ERR_INVALID_FITCTRLPTS, std::c_empty));

    // Data point i is tied to the i-th of m evenly spaced parameters over [0, tmax], and row i of
    // A holds the first nCtrl basis values there. The SVD solver then gives the control points as
    // the least-squares solution of A·X = D, with one column per coordinate.
    const CsplineBasis B(order, nCtrl);
    const double tmax = B.getKnotVec().back();
    const unsigned m = static_cast<unsigned>(data.size());
    std::vector<double> N(size_t(nCtrl) + size_t(order), 0.0);
    Cmatrix<double> A(m, unsigned(nCtrl));
    Cmatrix<double> D(m, 3);
    for (unsigned i = 0; i < m; ++i) {
        unsigned index = 0;
        B.basis(sampleAt(int(i), int(m), 0.0, tmax, tmax), N, index);
        for (unsigned j = 0; j < unsigned(nCtrl); ++j)
            A(i, j) = N[j];
        D(i, 0) = data[i].x;
        D(i, 1) = data[i].y;
        D(i, 2) = data[i].z;
    }
    const Cmatrix<double> X = Csolver_svd<double>(A).solve(D);
    ctrl.clear();
    for (unsigned r = 0; r < X.m(); ++r)
        ctrl.push_back(Cpoint3<double>(X(r, 0), X(r, 1), X(r, 2)));
}

} // namespace math
