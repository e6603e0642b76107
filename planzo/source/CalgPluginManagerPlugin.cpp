// The plug-in record of CalgPluginManager: reading a ".xalg" description, checking and loading
// its library, and matching the two.

#include "CalgNode.h"
#include "CalgPluginManager.h"
#include "CalgThrow.h"
#include "CmoduleInfo.h"
#include "CthrowdynamicLibrary.h"
#include "Ctools.h"
#include "CversionInfo.h"
#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "algVersion.h"
#include "platform/PfileStream.h"
#include "platform/Psystem.h"

#include <memory>
#include <set>
#include <sstream>

namespace alg {

namespace {

// Children of an XML node are taken to be XML nodes; the cast does no check.
const CxmlNode& asXml(const Cnode* node)
{
    return static_cast<const CxmlNode&>(*node);
}

// An absent attribute reads as empty text.
std::string attribute(const CxmlNode& node, const std::string& name)
{
    std::string value;
    node.searchAttribute(name, value);
    return value;
}

/// The whole content of `path`; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& content)
{
    platform::CfileStream in(path, std::ios::in);
    if (!in.is_open())
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    // Only a failed read counts as failure; an empty file gives empty content and true.
    if (in.bad())
        return false;
    content = text.str();
    return true;
}

} // namespace

CalgPluginManager::CalgPlugin::CalgPlugin() = default;

CalgPluginManager::CalgPlugin::CalgPlugin(const CalgPlugin& other) = default;

CalgPluginManager::CalgPlugin& CalgPluginManager::CalgPlugin::operator=(const CalgPlugin& other)
    = default;

// The library goes with the last copy of the record (`CdynamicLibrary`'s own count).
CalgPluginManager::CalgPlugin::~CalgPlugin() = default;

CalgPluginManager::CalgPlugin::CalgPlugin(
    const std::string& xalgFile, bool releaseMode, const std::string& language)
    : m_releaseMode(releaseMode)
    , m_language(language)
    , m_pluginFile(Ctools::fsRelPath2Abs(xalgFile))
{
    // The steps run in order: the description is parsed and checked, the library is loaded, then
    // the two are compared. Any failure throws before the record exists, so registerPlugin never
    // stores a half-built plug-in.
    platform::CfileStream in(m_pluginFile, std::ios::in);
    if (!in.is_open())
        CORE_THROW_NOSITE(
            CthrowBase(CthrowBase::ERR_FILEOPEN, platform::errorText(in.error())) << m_pluginFile);

    const std::string folder = Ctools::fsPathFromName(m_pluginFile);
    const std::string base = Ctools::fsSetFileExt(Ctools::fsFileFromName(m_pluginFile), "");
    // For "/p/foo.xalg" and language "de" this gives "/p/doc_de_foo", the prefix under which
    // external descriptions are read.
    m_htmlPath = Ctools::fsFilePath(folder, "doc_" + m_language + "_" + base);

    CxmlNode root;
    CxmlNode_io::read(in, root, CxmlNode_io::CxmlParams());
    readFileInfo(root);
    readAlgInfo(root);
    readLib();
    matchDescriptions();
}

// Throws a registration error naming the description file and the reason; callers rely on it not
// returning.
void CalgPluginManager::CalgPlugin::fail(const std::string& reason) const
{
    CORE_THROW_NOSITE(
        CalgThrow(CalgThrow::ERR_PLUGIN_REGISTER, std::c_empty) << m_pluginFile << reason);
}

void CalgPluginManager::CalgPlugin::readFileInfo(const CxmlNode& root)
{
    // The root must be "alg_plugin" with a "file_info" child, and a version, a display name and a
    // brief are required.
    if (root.getNodeName() != "alg_plugin")
        fail("Wurzelknoten ist nicht \"alg_plugin\"");
    const CxmlNode* info = root.searchNode("file_info", nullptr);
    if (!info)
        fail("Knoten \"file_info\" nicht gefunden.");

    const std::string folder = Ctools::fsPathFromName(m_pluginFile);
    // Without "plugin_file" the library lies beside the description, named after it.
    m_dllFile = Ctools::fsSetFileExt(m_pluginFile, "so");
    // A later element with the same name overwrites an earlier one; display name and brief count
    // only in the record's language.
    for (const Cnode* node : info->ndGetChildList()) {
        const CxmlNode& e = asXml(node);
        const std::string& name = e.getNodeName();
        if (name == "plugin_file") {
            const std::string file = attribute(e, "file_name");
            if (!file.empty())
                m_dllFile = Ctools::fsRelPath2Abs(Ctools::fsFilePath(folder, file));
        } else if (name == "version") {
            m_version = e.getNodeValue();
        } else if (name == "display_name") {
            if (attribute(e, "language") == m_language)
                m_displayName = e.getNodeValue();
        } else if (name == "brief") {
            if (attribute(e, "language") == m_language)
                m_brief = e.getNodeValue();
        } else if (name == "authors") {
            // Authors are split at white space, so "A B" adds two entries.
            std::istringstream words(e.getNodeValue());
            std::string word;
            while (words >> word)
                m_authors.push_back(word);
        } else if (name == "date_last_changed") {
            m_lastChanged = e.getNodeValue();
        }
    }
    if (m_version.empty())
        fail("Keine Version angegeben.");
    if (m_displayName.empty())
        fail("Kein Name zum Anzeigen angegeben.");
    if (m_brief.empty())
        fail("Keine Kurzbechreibung angegeben.");
}

void CalgPluginManager::CalgPlugin::readAlgInfo(const CxmlNode& root)
{
    const CxmlNode* algorithms = root.searchNode("algorithms", nullptr);
    if (!algorithms)
        fail("Knoten \"algorithms\" nicht gefunden.");
    // Each algorithm needs a "plugin_name" that is unique within the file, and a display name in
    // the record's language.
    for (const CxmlNode* a = algorithms->searchNode("algorithm", nullptr); a;
         a = algorithms->searchNode("algorithm", a)) {
        std::string algName;
        if (!a->searchAttribute("plugin_name", algName))
            fail("Ein Algorithmus hat keinen Pluginnamen");
        if (m_algDisplayNames.count(algName))
            fail(algName + " wurde mehrfach definiert.");
        std::string display;
        std::string description;
        // In release mode descriptions are not read, and every algorithm gets an empty one;
        // otherwise an algorithm has one only when an element in the language gives it.
        bool described = m_releaseMode;
        for (const Cnode* node : a->ndGetChildList()) {
            const CxmlNode& e = asXml(node);
            // Children in another language, or with no language attribute, are skipped.
            if (attribute(e, "language") != m_language)
                continue;
            if (e.getNodeName() == "alg_name") {
                display = e.getNodeValue();
            } else if (e.getNodeName() == "description" && !m_releaseMode) {
                if (attribute(e, "type") == "extern") {
                    // An external description is a file under m_htmlPath: "x.html" is read from
                    // "/p/doc_de_foo/x.html".
                    const std::string path = Ctools::fsFilePath(m_htmlPath, e.getNodeValue());
                    if (!readWholeFile(path, description))
                        fail("Beschreibungsdatei " + path + " konnte nicht geöffnet werden.");
                } else {
                    description = e.getNodeValue();
                }
                described = true;
            }
        }
        if (display.empty())
            fail("Ein Algorithmus hat keinen Namen zum Anzeigen.");
        m_algDisplayNames[algName] = display;
        if (described)
            m_algDescriptions[algName] = description;
    }
}

void CalgPluginManager::CalgPlugin::readLib()
{
    // The module file is read before anything of it runs: a debug build or an incompatible
    // version is never loaded.
    const CmoduleInfo info(m_dllFile, "");
    if (info.isDebug())
        CORE_THROW_NOSITE(
            CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_modVERSIONREL, std::c_empty)
            << m_dllFile);
    if (!info.hasCompatVersion(CversionInfo(getVersionString())))
        CORE_THROW_NOSITE(
            CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_modVERSION, std::c_empty) << m_dllFile);

    // An absolute path, and the libraries it needs from its own folder first.
    m_library.load(m_dllFile, "");
    // The three entry points are resolved by name. getAlgNames is used once here to fill
    // m_algorithms; the other two are kept for pluginName and create.
    m_getPluginName = reinterpret_cast<TgetPluginName>(m_library.getProcAddress("getPluginName"));
    const auto getAlgNames
        = reinterpret_cast<TgetAlgNames>(m_library.getProcAddress("getAlgNames"));
    m_createAlg = reinterpret_cast<TcreateAlg>(m_library.getProcAddress("createAlg"));
    getAlgNames(m_algorithms);
}

// Checks both directions. An algorithm the library reports but the file does not name or describe
// fails, and so does a described name the library does not report. Example: library {A, B} with
// file {A, C} fails on B first.
void CalgPluginManager::CalgPlugin::matchDescriptions() const
{
    for (const std::string& name : m_algorithms) {
        if (!m_algDisplayNames.count(name))
            fail("Kein Name zum Anzeigen für " + name + " gefunden.");
        if (!m_algDescriptions.count(name))
            fail("Keine Algorithmenbeschreibung für " + name + " gefunden.");
    }
    const std::set<std::string> reported(m_algorithms.begin(), m_algorithms.end());
    for (const auto& described : m_algDisplayNames) {
        if (!reported.count(described.first))
            fail("Für " + described.first + " keinen Algorithmus in der DLL gefunden.");
    }
}

// Throws for an algorithm unknown to the description rather than returning empty text.
const std::string& CalgPluginManager::CalgPlugin::algDisplayName(const std::string& alg) const
{
    const auto it = m_algDisplayNames.find(alg);
    if (it == m_algDisplayNames.end())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_ALG_NAME_INVALID, std::c_empty) << alg);
    return it->second;
}

const std::string& CalgPluginManager::CalgPlugin::algDescription(const std::string& alg) const
{
    const auto it = m_algDescriptions.find(alg);
    if (it == m_algDescriptions.end())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_ALG_NAME_INVALID, std::c_empty) << alg);
    return it->second;
}

// Empty when no entry point was resolved or when it returns null.
std::string CalgPluginManager::CalgPlugin::pluginName() const
{
    const char* name = m_getPluginName ? m_getPluginName() : nullptr;
    return name ? std::string(name) : std::string();
}

bool CalgPluginManager::CalgPlugin::hasAlgorithm(const std::string& alg) const
{
    for (const std::string& name : m_algorithms) {
        if (name == alg)
            return true;
    }
    return false;
}

// Any exception from the library's factory is caught here and reported the same way as a null
// result; the returned node belongs to the caller.
CalgNode* CalgPluginManager::CalgPlugin::create(const std::string& alg) const
{
    CalgNode* node = nullptr;
    try {
        node = m_createAlg(std::string(alg));
    } catch (...) {
        node = nullptr;
    }
    if (!node)
        CORE_THROW_NOSITE(
            CalgThrow(CalgThrow::ERR_ALG_CREATE, std::c_empty) << alg << "unbekannt.");
    return node;
}

} // namespace alg
