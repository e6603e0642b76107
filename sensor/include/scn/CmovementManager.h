#pragma once

#include "Cfsmatrix.h"
#include "Cobserver.h"
#include "detrel_0015_export.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace scan {

class Cmovement;

/// The movements of a scene: it creates them, owns them in order of creation, observes each
/// and unlinks one that is deleted on its own (event 0). One of them may be marked as the
/// movement that carries the measured object; the manager also keeps the object-tool matrix.
///
/// A copy (construction or assignment) takes the object-tool matrix only and holds no
/// movements and no object movement: movements cannot be copied, and two managers owning the
/// same movements would delete them twice. Assignment first deletes the movements it held. Not
/// for concurrent use.
class DETREL_EXPORT CmovementManager : public Cobserver
{
public:
    using Tmatrix = core::Cfsmatrix<double, 4>;
    using Tlist = std::vector<Cmovement*>;

    /// Feeds the generated identifiers; process-wide, starting at 0.
    static std::atomic<unsigned> idCount;

    /// No movements, no object movement, identity object-tool matrix.
    CmovementManager();
    CmovementManager(const CmovementManager& other);
    CmovementManager& operator=(const CmovementManager& other);
    /// The assignment above when `other` is a manager; any other observer changes nothing (a
    /// manager observes only its own movements).
    Cobserver& operator=(const Cobserver& other) override;
    /// Deletes every movement (`clearObjects`).
    ~CmovementManager() override;

    /// A new movement of the type "MovementSelfAutomatic" or "MovementForeignHand" (compared
    /// exactly) with the identifier `id`, or, when `id` is empty, a generated one: the
    /// high-resolution milliseconds with 20 significant digits, "-" and `idCount`, which then
    /// grows by one (also when the type turns out to be unknown). Null for any other type.
    Cmovement* createObject(const std::string& type, const std::string& id);
    /// The first movement with this identifier, or null.
    Cmovement* searchMovement(const std::string& id) const;
    /// Marks one of this manager's movements as the object movement and returns true; for any
    /// other pointer (null included) nothing changes and the result is false.
    bool setMovementObject(Cmovement* movement);
    Cmovement* getMovementObject() { return m_object; }
    const Cmovement* getMovementObject() const { return m_object; }
    Tmatrix getObjectToolMatrix() const { return m_objectTool; }
    void setObjectToolMatrix(const Tmatrix& m) { m_objectTool = m; }
    /// Deletes every movement, first to last; the object movement becomes null.
    void clearObjects();

    std::size_t size() const { return m_movements.size(); }
    Tlist::iterator begin() { return m_movements.begin(); }
    Tlist::iterator end() { return m_movements.end(); }
    Tlist::const_iterator begin() const { return m_movements.begin(); }
    Tlist::const_iterator end() const { return m_movements.end(); }

protected:
    /// Event 0 of a movement unlinks it (it is not deleted) and clears the object movement
    /// when it was that one; other events are ignored.
    void obsUpdate(const CobsObject& subject, int code, const void* data) override;

private:
    static std::string generateId();

    Cmovement* m_object = nullptr;
    Tmatrix m_objectTool;
    Tlist m_movements;
};

} // namespace scan
