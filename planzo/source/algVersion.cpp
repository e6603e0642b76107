#include "algVersion.h"

#include "CversionInfo.h"

namespace alg {

// Composed from the parts the build gives the embedded tag, so that the tag stays the only copy
// of its marker in the file.
std::string getVersionString()
{
    return std::string(CversionInfo::getVerId())
        + " " PLANZO_TAG_NAME " " TALVOR_MODULE_VERSION " (" TALVOR_BUILD_DATE
          ") " PLANZO_TAG_COMMENT;
}

} // namespace alg
