#pragma once

#include "CthrowPattern.h"

/// Failures of reading and writing XML documents (`CxmlNode_io`).
class TARKEL_EXPORT CxmlThrow : public CthrowBase
{
    CORE_THROW_MEMBERS(CxmlThrow, CthrowBase)

public:
    enum {
        XML_ERROR = 24, ///< %0: the XML library's message
        XML_ERROR_SAX, ///< %0: the parser's message, %1: line, %2: column
        XML_INIT_ERROR, ///< %0: the XML library's message
        XML_DEINIT_ERROR, ///< %0: the XML library's message
        XML_PARSE_ERROR, ///< %0: a message (raised nowhere)
        XML_WRITE_ERROR ///< %0: the serializer's or DOM's message
    };
};
