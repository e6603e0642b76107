#include "appResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function at global scope, so it cannot be used inside a namespace.
static void registerTalvorResources()
{
    Q_INIT_RESOURCE(talvor3d);
}

void initAppResources()
{
    static const bool s_registered = (registerTalvorResources(), true);
    (void)s_registered;
}
