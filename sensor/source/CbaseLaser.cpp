/*
 * Laser with no hardware calls: initializing and resetting only set the initialized flag.
 */
#include "CbaseLaser.h"

CbaseLaser::CbaseLaser()
    : CbuiltinDevice("CbaseLaser")
{
}

void CbaseLaser::dvInitialize()
{
    dvReset(0);
}

void CbaseLaser::dvDeinitialize()
{
    m_initialized = false;
}

void CbaseLaser::dvReset(int)
{
    m_initialized = true;
}
