/*
 * Exception for image format plugins, defined on CthrowBase by the macro, with ids 24 to 29 for
 * missing plugins, empty names and bad file types or data formats, and a null row closing the
 * table.
 */
#include "CthrowImageFrmtLib.h"

CORE_THROW_DEFINE(CthrowImageFrmtLib, CthrowImageFrmtLib, CthrowBase)

const CbaseTransl::TtabTransl CthrowImageFrmtLib::errStr[] = {
    { 24, "CthrowImageFrmtLib::ERR_LIBNOTFOUND", "Plugin with name '%0' not found!" },
    { 25, "CthrowImageFrmtLib::ERR_EXTNOTFOUND", "Plugin with file extension '%0' not found!" },
    { 26, "CthrowImageFrmtLib::ERR_ARGLIBNAME", "Lib name must not be empty!" },
    { 27, "CthrowImageFrmtLib::ERR_ARGEXTNAME", "File extension must not be empty!" },
    { 28, "CthrowImageFrmtLib::ERR_FILETYPE", "Invalid filetype!" },
    { 29, "CthrowImageFrmtLib::ERR_DATAFRMT", "Invalid dataformat!" }, { 0, nullptr, nullptr }
};
