#pragma once

#include "CprogressObject.h"
#include "tarkel_0015_export.h"

/// A progress handler that prints the caption and the percentage of its counter on the
/// console, "<caption> <percent>%" followed by a carriage return, so the line stays in place.
class TARKEL_EXPORT CprogressHandlerCout : public CprogressObject::CprogressHandler
{
public:
    /// Reports on `progress`, which must outlive the handler.
    explicit CprogressHandlerCout(CprogressObject& progress);
    CprogressHandlerCout(const CprogressHandlerCout& other);
    CprogressHandlerCout& operator=(const CprogressHandlerCout&) = delete;
    ~CprogressHandlerCout() override;

    /// Prints "%s %3.0f%%\r" with the caption and the percentage to standard output.
    void changeProgress() override;

private:
    CprogressObject& m_progress;
};
