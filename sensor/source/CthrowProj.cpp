/*
 * Defines the CthrowProj exception on CthrowBase and its English table of projector errors. They
 * cover unsupported functions, object types and colours, bad object names, code page lookup,
 * replacement, level and shift ranges, and memory page provision, space, index, emptiness and
 * image size.
 */
#include "CthrowProj.h"

// Codes here start at 0, not 24, so the first row has the same number as the closing row, which
// differs only by its null strings. setShift in MdrwProjector throws ERR_PCP_SHIFT with the
// rejected shift.
CORE_THROW_DEFINE(CthrowProj, CthrowProj, CthrowBase)

const CbaseTransl::TtabTransl CthrowProj::errStr[] = {
    { 0, "CthrowProj::ERR_FUNCNOTIMPL", "The function '%0' is not supported by this projector!" },
    { 1, "CthrowProj::ERR_PRJOBJECT", "Objects of type '%0' are not supported by this projector!" },
    { 2, "CthrowProj::ERR_COL_INVAL", "Color is not supported." },
    { 3, "CthrowProj::ERR_OBJ_BADNAME", "Name %0 is not a valid object name." },
    { 4, "CthrowProj::ERR_PCP_NULL", "Codepage not found in execution list!" },
    { 5, "CthrowProj::ERR_PCP_NOCP", "Can't replace a codepage with object of type '%0'!" },
    { 6, "CthrowProj::ERR_PCP_LEVEL", "Codepage-Level %0 is out range." },
    { 7, "CthrowProj::ERR_PCP_SHIFT", "Codepage-Shift %0 is out range." },
    { 8, "CthrowProj::ERR_PCP_LEVEL2", "Codepage-Level %0 is out range 0 <= level <= %1." },
    { 9, "CthrowProj::ERR_PCP_SHIFT2", "Codepage-Shift %0 is out range 0 <= shift <= %1." },
    { 10, "CthrowProj::ERR_PCP_ADD2",
        "Can't insert Codepage. Execution list can contain only 1 codepage." },
    { 11, "CthrowProj::ERR_PMP_PROVIDE", "This projektor doesn't provide memory pages!" },
    { 12, "CthrowProj::ERR_PMP_NOSPACE", "No space for a new memory page available!" },
    { 13, "CthrowProj::ERR_PMP_PGIDX", "Invalid memory page index %0 (range: 0-%1)." },
    { 14, "CthrowProj::ERR_PMP_EMPTY", "Memory page container is empty." },
    { 15, "CthrowProj::ERR_PMP_IMGDIM",
        "Image dimension (%0,%1) have to be equal projection size (%2,%3) exactly!" },
    { 0, nullptr, nullptr }
};
