/*
 * Owns a list of movements created by class name, marks at most one of them as the movement object
 * and keeps the object-tool matrix. Each created movement is connected to the manager as an
 * observer, so when a movement is deleted elsewhere its event 0 removes it from the list and
 * clears the mark. clearObjects, used by assignment and the destructor, unlinks each movement
 * before deleting it. Ids left empty are generated from a counter shared by all managers.
 */
#include "scn/CmovementManager.h"

#include "scn/CmovementForeignHand.h"
#include "scn/CmovementSelfAutomatic.h"
#include "scn/objectId.h"

#include <algorithm>
#include <memory>

namespace scan {

// Shared by every manager and atomic, so concurrent createObject calls never draw the same number;
// it is never reset.
std::atomic<unsigned> CmovementManager::idCount { 0 };

CmovementManager::CmovementManager() = default;

// Copies only the object-tool matrix; the movements and the marked object stay with the source.
CmovementManager::CmovementManager(const CmovementManager& other)
    : Cobserver()
    , m_objectTool(other.m_objectTool)
{
}

CmovementManager& CmovementManager::operator=(const CmovementManager& other)
{
    if (&other != this) {
        // The movements owned so far are deleted, so after assignment this manager holds none.
        clearObjects();
        m_objectTool = other.m_objectTool;
    }
    return *this;
}

Cobserver& CmovementManager::operator=(const Cobserver& other)
{
    // Assignment from an observer of another class leaves this manager unchanged.
    if (const auto* manager = dynamic_cast<const CmovementManager*>(&other))
        *this = *manager;
    return *this;
}

CmovementManager::~CmovementManager()
{
    clearObjects();
}

std::string CmovementManager::generateId()
{
    return makeObjectId(idCount++);
}

Cmovement* CmovementManager::createObject(const std::string& type, const std::string& id)
{
    // An empty id is replaced by a generated one; a given id is used even when another movement
    // already has it.
    const std::string name = id.empty() ? generateId() : id;
    std::unique_ptr<Cmovement> movement;
    // Only the two known class names create a movement; any other type returns null.
    if (type == CmovementSelfAutomatic::className())
        movement.reset(new CmovementSelfAutomatic(name));
    else if (type == CmovementForeignHand::className())
        movement.reset(new CmovementForeignHand(name));
    else
        return nullptr;
    // Reserving first means the push_back after ooConnect cannot throw, so a connected movement is
    // never left out of the list.
    m_movements.reserve(m_movements.size() + 1);
    ooConnect(*movement, true);
    m_movements.push_back(movement.get());
    // The manager keeps the pointer and deletes it in clearObjects; the caller gets a non-owning
    // pointer.
    return movement.release();
}

Cmovement* CmovementManager::searchMovement(const std::string& id) const
{
    // Linear search; with duplicate ids the first in creation order wins.
    for (Cmovement* movement : m_movements) {
        if (movement->getID() == id)
            return movement;
    }
    return nullptr;
}

bool CmovementManager::setMovementObject(Cmovement* movement)
{
    // Only a movement held in the list can be marked; null or a foreign pointer returns false and
    // keeps the current mark.
    if (movement == nullptr
        || std::find(m_movements.begin(), m_movements.end(), movement) == m_movements.end())
        return false;
    m_object = movement;
    return true;
}

void CmovementManager::clearObjects()
{
    // Unlinked before it is deleted, so its event 0 finds nothing left to do.
    while (!m_movements.empty()) {
        Cmovement* first = m_movements.front();
        m_movements.erase(m_movements.begin());
        delete first;
    }
    m_object = nullptr;
}

void CmovementManager::obsUpdate(const CobsObject& subject, int code, const void*)
{
    // Only event 0, sent by the movement destructor, is handled; other codes are ignored.
    if (code != 0)
        return;
    for (auto it = m_movements.begin(); it != m_movements.end(); ++it) {
        if (static_cast<const CobsObject*>(*it) == &subject) {
            // A movement deleted on its own must not stay marked.
            if (m_object == *it)
                m_object = nullptr;
            m_movements.erase(it);
            return;
        }
    }
}

} // namespace scan
