/*
 * Defines CimageThrow on CthrowBase through the library's macro, with its table pairing error
 * numbers 24 to 26 with their names and German messages, ended by a zero row.
 */
#include "CimageThrow.h"

namespace core {

CORE_THROW_DEFINE(CimageThrow, CimageThrow, CthrowBase)

const CbaseTransl::TtabTransl CimageThrow::errStr[]
    = { { 24, "CimageThrow::ERR_IMAGE_INVALID", "Das Bild ist ungültig." },
          { 25, "CimageThrow::ERR_IMAGES_IDENTICAL", "Ein- und Ausgabebild sind identisch." },
          { 26, "CimageThrow::ERR_IMAGE_TYPE_MISMATCH",
              "Der Typ (Graustufen/RGB) der übergebenen Bilder ist nicht gleich." },
          { 0, nullptr, nullptr } };

} // namespace core
