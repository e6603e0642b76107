#pragma once

#include "CbaseVecN.h"
#include "Cfsmatrix.h"
#include "CobsObject.h"
#include "Cproperty.h"
#include "detrel_0015_export.h"

#include <string>

namespace scan {

/// A movement: how a motion system places something in space. For a vector of axis positions
/// it yields the homogeneous 4 x 4 transform `getMatrixBaseTool`, whose right-hand factor is the
/// movement's fixed tool-base matrix.
///
/// Movements are made by `CmovementManager`, which owns and observes them: the destructor
/// notifies the observers with event 0 first, so the manager unlinks a movement deleted on its
/// own. The property set is named "Parameter" and not registered; it holds no items. Not for
/// concurrent use: the transforms use caches inside the axis models.
class DETREL_EXPORT Cmovement : public Cproperty, public CobsObject
{
public:
    using Tmatrix = core::Cfsmatrix<double, 4>;

    /// The type codes of the movement classes.
    enum enMvContTyp {
        MV_FOREIGN_HAND = 0, ///< `CmovementForeignHand`
        MV_SELF_AUTOMATIC = 3 ///< `CmovementSelfAutomatic`
    };

    /// Notifies the observers with event 0, then frees the members.
    ~Cmovement() override;
    Cmovement(const Cmovement&) = delete;
    Cmovement& operator=(const Cmovement&) = delete;

    /// The class's type name.
    virtual const char* clName() const = 0;
    virtual enMvContTyp clType() const = 0;
    /// True when the movement can deliver positions.
    virtual bool isValid() const = 0;
    /// True when its hardware is initialised.
    virtual bool isInitialized() const = 0;
    /// False for both classes.
    virtual bool hasKinematics() const = 0;
    /// Empties `positions` and fills it with the current positions; returns it.
    virtual CbaseVecN<double>& getPosition(CbaseVecN<double>& positions) const = 0;
    /// The transform for these positions.
    virtual Tmatrix getMatrixBaseTool(const CbaseVecN<double>& positions) const = 0;
    /// The number of position values the movement uses.
    virtual unsigned size() const = 0;

    /// The fixed right-hand factor of `getMatrixBaseTool` (the identity in a new movement).
    Tmatrix getToolBaseMatrix() const { return m_toolBase; }
    void setToolBaseMatrix(const Tmatrix& m) { m_toolBase = m; }
    /// The identifier given at construction.
    const std::string& getID() const { return m_id; }

protected:
    explicit Cmovement(const std::string& id);

private:
    Tmatrix m_toolBase;
    std::string m_id;
};

} // namespace scan
