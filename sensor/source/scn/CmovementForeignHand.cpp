/*
 * Movement driven by an external motion controller. Positions are read from the controller as one
 * vector. The base-to-tool matrix is built from the first six values, taken as a translation
 * followed by three angles in degrees; that pose is inverted and multiplied by the tool-base
 * matrix.
 */
#include "scn/CmovementForeignHand.h"

#include "Cmatrix.h"
#include "Csolver_luDecomp.h"
#include "scn/ChardwareMotionCtrl.h"

#include <cmath>

namespace scan {

CmovementForeignHand::CmovementForeignHand(const std::string& id)
    : Cmovement(id)
{
}

CmovementForeignHand::~CmovementForeignHand() = default;

bool CmovementForeignHand::isInitialized() const
{
    return m_hardware != nullptr && m_hardware->dvInitialized();
}

CbaseVecN<double>& CmovementForeignHand::getPosition(CbaseVecN<double>& positions) const
{
    // Cleared first, so a movement without a controller yields an empty vector.
    positions.clear();
    if (m_hardware != nullptr)
        m_hardware->dvGetPos(positions);
    return positions;
}

Cmovement::Tmatrix CmovementForeignHand::getMatrixBaseTool(const CbaseVecN<double>& positions) const
{
    // Fewer than six values give a default-constructed matrix instead of a pose.
    if (positions.size() < 6)
        return Tmatrix();
    // Converts degrees to radians; positions[3] to positions[5] are the angles a, b and c in
    // degrees.
    const double degree = 0.017453292519943295;
    const double a = positions[3] * degree, b = positions[4] * degree, c = positions[5] * degree;
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    // The pose Rot_z(a)·Rot_x(b)·Rot_z(c) with the translation (x, y, z).
    math::Cmatrix<double> pose(4, 4, 0.0);
    pose(0, 0) = ca * cc - sa * cb * sc;
    pose(0, 1) = -sa * cb * cc - ca * sc;
    pose(0, 2) = sa * sb;
    pose(0, 3) = positions[0];
    pose(1, 0) = sa * cc + ca * cb * sc;
    pose(1, 1) = ca * cb * cc - sa * sc;
    pose(1, 2) = -ca * sb;
    pose(1, 3) = positions[1];
    pose(2, 0) = sb * sc;
    pose(2, 1) = sb * cc;
    pose(2, 2) = cb;
    pose(2, 3) = positions[2];
    pose(3, 3) = 1;
    // The pose is inverted by LU decomposition, so the result is inverse(pose) · tool-base.
    math::Csolver_luDecomp<double> solver(pose);
    const Tmatrix inverse(solver.invert());
    return inverse * getToolBaseMatrix();
}

} // namespace scan
