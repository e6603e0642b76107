/*
 * Trigger box on a communication line that is opened on the "port" token's value.
 */
#include "CbaseTriggerBox.h"

CbaseTriggerBox::CbaseTriggerBox()
    : CbuiltinDevice("CbaseTriggerBox")
{
    appendToken("port", m_port, 0, 0);
}

CbaseTriggerBox::~CbaseTriggerBox() = default;

void CbaseTriggerBox::dvInitialize()
{
    // Cleared first so that a throw from connect or readIdentification leaves the box
    // uninitialized.
    m_initialized = false;
    if (line().isOpen())
        line().close();
    line().setPort(m_port);
    connect();
    readIdentification();
    m_initialized = true;
}

void CbaseTriggerBox::dvDeinitialize()
{
    if (line().isOpen())
        line().close();
    m_initialized = false;
}
