/*
 * Exception for compression library errors, with ids 24 to 31 following the base table's ids. A
 * helper turns a library status into a thrown exception.
 */
#include "CthrowComprLib.h"

#include "CthrowSystem.h"

CORE_THROW_DEFINE(CthrowComprLib, CthrowComprLib, CthrowBase)

const CbaseTransl::TtabTransl CthrowComprLib::errStr[] = {
    { 24, "CthrowComprLib::ERR_PLUGINTYPE",
        "This plugin type can't process your request.\nFor binary data you can't take an image "
        "compressor!" },
    { 25, "CthrowComprLib::ERR_IMGNOTIMPL", "Compression function for images is not implemented!" },
    { 26, "CthrowComprLib::ERR_NOTFOUND",
        "Lib for type '%0' not found!\n(Check also lib path '%1' und '%2' in config file!)" },
    { 27, "CthrowComprLib::ERR_STREAM", "Streaming data problem!" },
    { 28, "CthrowComprLib::ERR_DATA", "Invalid data found!" },
    { 29, "CthrowComprLib::ERR_MEMORY", "Memory allocation problem!" },
    { 30, "CthrowComprLib::ERR_BUFFER", "Internal buffer problem!" },
    { 31, "CthrowComprLib::ERR_VERSION", "Invalid version detected!" }, { 0, nullptr, nullptr }
};

void CthrowComprLib::throwExc(const std::string& name, enComprError status)
{
    switch (status) {
    // A system failure is reported as CthrowSystem, which carries the text of the last system
    // error.
    case COMPR_ERR_SYSTEM: {
        CthrowSystem error;
        CORE_THROW(error);
    }
    case COMPR_ERR_STREAM:
    case COMPR_ERR_DATA:
    case COMPR_ERR_MEMORY:
    case COMPR_ERR_BUFFER:
    case COMPR_ERR_VERSION:
        // The status is mapped by its distance from COMPR_ERR_STREAM: COMPR_ERR_STREAM gives
        // ERR_STREAM, and a status two further on gives ERR_STREAM + 2. Both lists must keep the
        // same order and spacing.
        CORE_THROW(
            CthrowComprLib(name, ERR_STREAM + (int(status) - COMPR_ERR_STREAM), std::c_empty));
    default:
        break; // 0 and any other value count as success
    }
}
