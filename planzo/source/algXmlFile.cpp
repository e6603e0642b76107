/*
 * Opens and writes the framework's XML files with file-level errors. A failed open throws
 * ERR_FILEOPEN with the system's text and the file name. A save failure from the writer is
 * reported again as ERR_FILECREAT, naming the file and keeping the original extra information.
 */
#include "algXmlFile.h"

#include "CthrowPattern.h"
#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "platform/PfileStream.h"
#include "platform/Psystem.h"

namespace alg {
namespace _private {

void openXmlFile(platform::CfileStream& in, const std::string& file)
{
    if (!in.open(file, std::ios::in))
        CORE_THROW_NOSITE(
            CthrowBase(CthrowBase::ERR_FILEOPEN, platform::errorText(in.error())) << file);
}

void writeXmlFile(const std::string& file, const CxmlNode& root)
{
    try {
        CxmlNode_io::write(boost::filesystem::path(file), root, CxmlNode_io::CxmlParams());
    } catch (const CthrowBase& e) {
        // Every other error of the writer passes through unchanged.
        if (e.getError() != CthrowBase::ERR_FILESAVE)
            throw;
        CORE_THROW_NOSITE(CthrowBase(CthrowBase::ERR_FILECREAT, e.getEEI()) << file);
    }
}

} // namespace _private
} // namespace alg
