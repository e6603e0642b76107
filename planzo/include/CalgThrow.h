#pragma once

#include "CthrowPattern.h"
#include "planzo_0015_export.h"

namespace alg {

/// The exception of the 2D algorithm framework. Every failure the framework reports is thrown as
/// a `CalgThrow` with one of the ids below and its message parameters appended in placeholder
/// order ("%0", "%1", ...). The framework's throw sites record no source location
/// (`CORE_THROW_NOSITE`). Caught as `CalgThrow`, `CthrowBase` or `std::exception`, also in
/// other modules.
///
/// Two pairs of ids share one translation key: 36 and 37 both use
/// "CalgThrow::ERR_DATA_TYPE", 62 and 64 both "CalgThrow::ERR_IO_NODE_MISSING"; the id selects
/// the record, so one translation entry changes the text of both.
class PLANZO_EXPORT CalgThrow : public CthrowBase
{
    CORE_THROW_MEMBERS(CalgThrow, CthrowBase)

public:
    enum {
        ERR_SLOT_INDEX = 24,
        ERR_NODE_ALREADY_EXISTS = 25,
        ERR_NODE_POINTER_INVALID = 26,
        ERR_SLOTS_ALREADY_CONNECTED = 27,
        ERR_SLOT_NOT_A_PIPE = 28,
        ERR_NODES_NOT_CONNECTABLE = 29,
        ERR_EDGE_INVALID = 30,
        ERR_GRAPH_CYCLIC = 31,
        ERR_GRAPH_EMPTY = 32,
        ERR_NO_UNIQUE_SRC_NODE = 33,
        ERR_NO_UNIQUE_RES_NODE = 34,
        ERR_DATA_TYPE_SAFETY = 35,
        ERR_DATA_TYPE = 36, ///< the kind of a slot's item differs
        ERR_DATA_DATATYPE = 37, ///< the element type differs (key "CalgThrow::ERR_DATA_TYPE")
        ERR_DATA_NOT_ALTERABLE = 38,
        ERR_NO_SUCH_NODE = 39,
        ERR_NODE_NOT_UNIQUE = 40,
        ERR_NO_PROPERTY = 41,
        ERR_PROPERTY_VALUE = 42,
        ERR_PLUGIN_REGISTER = 43,
        ERR_PLUGIN_ALREADY_REGISTERED = 44,
        ERR_PLUGIN_NAME = 45,
        ERR_ALG_CREATE = 46,
        ERR_ALG_CREATE_PLUGIN = 47,
        ERR_ALG_CREATE_NAME = 48,
        ERR_ALG_NAME_INVALID = 49,
        ERR_READ_XML = 50,
        ERR_IMAGE_INVALID = 51,
        ERR_IMAGE_DIM_MISMATCH = 52,
        ERR_IMAGE_DIM_INVALID = 53,
        ERR_IMAGE_TYPE_MISMATCH = 54,
        ERR_IMAGE_GRAY_EXPECTED = 55,
        ERR_IMAGE_RGB_EXPECTED = 56,
        ERR_ENUM_INVALID = 57,
        ERR_IO_WRITE_TYPE = 58,
        ERR_IO_ROOT_NODE = 59,
        ERR_IO_READ_TYPE = 60,
        ERR_IO_NO_DATA = 61,
        ERR_IO_NODE_MISSING = 62,
        ERR_IO_NODE_ATTR_MISSING = 63,
        ERR_IO_NODE_ATTR_INVALID = 64, ///< key "CalgThrow::ERR_IO_NODE_MISSING"
        ERR_IO_NODE_DATA = 65,
        ERR_IO_NODE_DATA_INCOMP = 66,
        ERR_ALG_ERROR = 67
    };
};

} // namespace alg
