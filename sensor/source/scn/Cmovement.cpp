/*
 * Base of every movement: stores the id it is given and, when destroyed, sends its observers event
 * 0.
 */
#include "scn/Cmovement.h"

namespace scan {

Cmovement::Cmovement(const std::string& id)
    : Cproperty(nullptr)
    , m_id(id)
{
    prSetName("Parameter", false);
}

Cmovement::~Cmovement()
{
    obsNotify(0, nullptr);
}

} // namespace scan
