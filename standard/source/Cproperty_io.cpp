#include "Cproperty_io.h"

#include "CallocNoTrack.h"
#include "Cproperty_ioTxt.h"
#include "Cproperty_ioXML.h"
#include "Csingleton.h"
#include "Ctools.h"
#include "platform/PatomicFile.h"
#include "platform/PfileStream.h"
#include "platform/PfileSystem.h"
#include "platform/Psystem.h"

#include <sstream>

CORE_THROW_DEFINE(Cproperty_io::Cthrow, Cthrow, Cproperty::Cthrow)

const CbaseTransl::TtabTransl Cproperty_io::Cthrow::errStr[] = {
    { 50, "Cproperty_io::Cthrow::ERR_PROP_FILENAME", "Kein Konfig-Dateiname gesetzt!" },
    { 51, "Cproperty_io::Cthrow::ERR_PROP_FILEOPEN",
        "Property-Datei '%0' konnte nicht geöffnet werden!" },
    { 52, "Cproperty_io::Cthrow::ERR_PROP_FILECREATE",
        "Property-Datei '%0' konnte nicht angelegt werden!" },
    { 53, "Cproperty_io::Cthrow::ERR_XML_CRITICAL",
        "Zeile %0: ParserFehler '%1' aufgetreten. Script is beschädigt - Abbruch!" },
    { 54, "Cproperty_io::Cthrow::ERR_XML_PROPNAME",
        "Zeile %0: Ungültiges bzw. unregistriertes Property '%1' gefunden!" },
    { 55, "Cproperty_io::Cthrow::ERR_XML_PROPATTR",
        "Zeile %0: Ungültigen Attribut-Namen '%1' gefunden (für Property '%2')!" },
    { 56, "Cproperty_io::Cthrow::ERR_XML_PROPVAL",
        "Zeile %0: Ungültiger Wert für Property '%1' (%2)!" },
    { 0, nullptr, nullptr },
};

namespace {

// The configured file name. It lives on the C heap outside the memory tracker: the tracker is
// itself a property set configured through this name, which must therefore be no allocation
// of its own bookkeeping. The exit pool frees it at priority 1000, after everything that might
// still save its settings.
struct CconfigFile
{
    std::basic_string<char, std::char_traits<char>, core::CallocNoTrack<char>> name;
};

struct CconfigFileTag
{
};

using TconfigFile = core::Csingleton<CconfigFile, 1000, CconfigFileTag>;

core::CclassLock s_configLock;

} // namespace

Cproperty_io::Cproperty_io(const Cproperty& set)
    // Readers fill the set's items and call its setCnfParams: the set is taken as changeable
    // here, and the class comment asks for a set that is no const object.
    : m_set(const_cast<Cproperty*>(&set))
{
}

Cproperty_io::~Cproperty_io() = default;

void Cproperty_io::write(std::ostream&) const
{
}

void Cproperty_io::read(std::istream&) const
{
}

void Cproperty_io::write(const std::string& file, bool drop) const
{
    const std::string name = nameOrConfigured(file);
    if (isXmlName(name))
        Cproperty_ioXML(*m_set).write(name, drop);
    else
        Cproperty_ioTxt(*m_set).write(name, drop);
}

void Cproperty_io::read(const std::string& file) const
{
    const std::string name = nameOrConfigured(file);
    if (isXmlName(name))
        Cproperty_ioXML(*m_set).read(name);
    else
        Cproperty_ioTxt(*m_set).read(name);
}

// --- configured file name ---

void Cproperty_io::setConfigFile(const std::string& file)
{
    core::CclassLockGuard guard(s_configLock);
    TconfigFile::instance().name.assign(file.begin(), file.end());
}

std::string Cproperty_io::getConfigFile()
{
    core::CclassLockGuard guard(s_configLock);
    // Asking must not create the name: before the first setConfigFile and after the exit pool
    // freed it there is none.
    if (!TconfigFile::exists())
        return std::string();
    const auto& name = TconfigFile::instance().name;
    return std::string(name.begin(), name.end());
}

// --- whole registry ---

void Cproperty_io::writeAll(const std::string& file)
{
    const std::string name = nameOrConfigured(file);
    if (isXmlName(name))
        writeAllXML(name);
    else
        writeAllTxt(name);
}

void Cproperty_io::readAll(const std::string& file)
{
    const std::string name = nameOrConfigured(file);
    if (isXmlName(name))
        readAllXML(name);
    else
        readAllTxt(name);
}

void Cproperty_io::writeAllTxt(const std::string& file)
{
    const std::string path = absoluteName(file);
    std::ostringstream text;
    {
        core::CclassLockGuard guard(Cproperty::propLock());
        for (const Cproperty* set : Cproperty::propContainer())
            Cproperty_ioTxt(*set).write(text, true);
    }
    // Written after the lock is released: the registry does not wait for the disk.
    writeFile(path, text.str());
}

void Cproperty_io::readAllTxt(const std::string& file)
{
    const std::string path = absoluteName(file);
    platform::CfileStream in;
    openForReading(path, in);
    core::CclassLockGuard guard(Cproperty::propLock());
    for (Cproperty* set : Cproperty::propContainer()) {
        in.clear();
        in.seekg(0);
        Cproperty_ioTxt(*set).read(in, true);
    }
    if (in.bad())
        CORE_THROW(Cthrow(Cthrow::ERR_PROP_FILEOPEN, std::c_empty) << path);
}

std::istream& Cproperty_io::readKey(std::istream& in, std::string& key)
{
    return Cproperty::readKey(in, key);
}

// --- file helpers ---

std::string Cproperty_io::nameOrConfigured(const std::string& file)
{
    const std::string name = file.empty() ? getConfigFile() : file;
    if (name.empty())
        CORE_THROW(Cthrow(Cthrow::ERR_PROP_FILENAME, std::c_empty));
    return name;
}

std::string Cproperty_io::absoluteName(const std::string& file)
{
    return Ctools::fsConvFilePath(Ctools::fsRelPath2Abs(nameOrConfigured(file)));
}

bool Cproperty_io::isXmlName(const std::string& file)
{
    // Exactly ".xml": "config.XML" is a text file.
    return Ctools::fsGetFileExt(file) == ".xml";
}

void Cproperty_io::writeFile(const std::string& absFile, const std::string& content)
{
    platform::CatomicFile out(absFile);
    if (!out.open() || !out.write(content.data(), content.size()) || !out.commit())
        CORE_THROW(
            Cthrow(Cthrow::ERR_PROP_FILECREATE, platform::errorText(out.error())) << absFile);
}

bool Cproperty_io::readFileIfExists(const std::string& absFile, std::string& content)
{
    content.clear();
    if (platform::entryKind(absFile) == platform::TentryKind::none)
        return false;
    platform::CfileStream in;
    openForReading(absFile, in);
    std::ostringstream text;
    // An empty file makes operator<< set the fail bit of `text`, which says nothing here.
    if (in.peek() != std::istream::traits_type::eof())
        text << in.rdbuf();
    if (in.bad() || text.bad())
        CORE_THROW(Cthrow(Cthrow::ERR_PROP_FILEOPEN, std::c_empty) << absFile);
    content = text.str();
    return true;
}

void Cproperty_io::openForReading(const std::string& absFile, platform::CfileStream& in)
{
    // A directory opens as a stream on Linux but cannot be read.
    if (platform::entryKind(absFile) != platform::TentryKind::file)
        CORE_THROW(Cthrow(Cthrow::ERR_PROP_FILEOPEN, std::c_empty) << absFile);
    in.open(absFile, std::ios::in | std::ios::binary);
    if (!in.is_open())
        CORE_THROW(Cthrow(Cthrow::ERR_PROP_FILEOPEN, std::c_empty) << absFile);
}
