#include "ClogFile.h"

#include "CatExitPool.h"
#include "Csingleton.h"
#include "Ctools.h"
#include "platform/Psystem.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

const char* const s_frame = "************************************************************\n";

// Guards the instance pointer: creation, deletion at exit and the static members that use it.
core::CclassLock s_classLock;
// Guards the texts below; taken last, after every other lock.
core::CclassLock s_textLock;

// The log file name and the banners. Allocated once and never destroyed: the exit pool, which
// writes the kept lines (and may start a new file at the size limit), can run after the
// library's static objects are gone.
struct Ttexts
{
    std::string fname;
    std::string header = std::string(s_frame) + "* New log started.\n* %t\n" + s_frame;
    std::string full = std::string(s_frame)
        + "* Max logfile size reached, backup contains old log data.\n* %t\n" + s_frame;
};

Ttexts& texts()
{
    static Ttexts* const instance = new Ttexts;
    return *instance;
}

std::string readText(const std::string Ttexts::*field)
{
    core::CclassLockGuard guard(s_textLock);
    return texts().*field;
}

void writeText(std::string Ttexts::*field, const std::string& value)
{
    core::CclassLockGuard guard(s_textLock);
    texts().*field = value;
}

// `banner` with every "%t" replaced by the current date and time, "13.12.2026 19:02:32".
std::string stampBanner(std::string banner)
{
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const std::string stamp = Ctools::tmDateToString(now) + " " + Ctools::tmTimeToString(now);
    for (std::size_t at = banner.find("%t"); at != std::string::npos;
         at = banner.find("%t", at + stamp.size()))
        banner.replace(at, 2, stamp);
    return banner;
}

void reportOpenFailure(const std::string& file)
{
    std::fprintf(stderr, "Error opening logfile <%s>! File-logger disabled!\n", file.c_str());
}

} // namespace

CORE_THROW_DEFINE(ClogFile::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl ClogFile::Cthrow::errStr[]
    = { { 24, "core::ClogFile::Cthrow::LOG_FILE_OPEN", "Fehler beim Öffen des Logfiles (%0)." },
          { 0, nullptr, nullptr } };

ClogFile* ClogFile::ms_log = nullptr;
std::atomic<unsigned char> ClogFile::ms_filter { 0 };
std::atomic<unsigned long> ClogFile::ms_maxSize { 0 };
std::atomic<bool> ClogFile::ms_exeptionsActiv { false };

ClogFile::ClogFile()
    : ClogSink("ClogFile")
{
    start();
    ms_filter = 0xff;
    core::CatExitPool::atExit(&ClogFile::atexit, 900);
}

ClogFile::~ClogFile()
{
    finish();
    m_file.close();
}

void ClogFile::install(const std::string& file, unsigned char filter, bool header)
{
    core::CclassLockGuard guard(s_classLock);
    if (!ms_log)
        ms_log = new ClogFile;
    ms_filter = filter;
    setFile(file, header);
}

void ClogFile::setFile(const std::string& file, bool header)
{
    core::CclassLockGuard guard(s_classLock);
    if (ms_log)
        ms_log->openFile(file, header);
}

void ClogFile::setBuffer(bool on, unsigned long ms)
{
    core::CclassLockGuard guard(s_classLock);
    if (ms_log)
        ms_log->switchBuffer(on, ms);
}

unsigned char ClogFile::getFilter()
{
    return ms_filter;
}

void ClogFile::setFilter(unsigned char filter)
{
    ms_filter = filter;
}

void ClogFile::setMaxSize(unsigned long bytes)
{
    ms_maxSize = bytes;
}

void ClogFile::setMsgHeader(const std::string& text)
{
    writeText(&Ttexts::header, text);
}

void ClogFile::setMsgMaxSize(const std::string& text)
{
    writeText(&Ttexts::full, text);
}

void ClogFile::exceptions(bool on)
{
    ms_exeptionsActiv = on;
}

std::string ClogFile::msgHeader()
{
    return stampBanner(readText(&Ttexts::header));
}

std::string ClogFile::msgMaxSize()
{
    return stampBanner(readText(&Ttexts::full));
}

void ClogFile::openFile(const std::string& file, bool header)
{
    std::lock_guard<const CsemThread> guard(sinkLock());
    m_file.close();
    m_failed = false;
    m_backupFailed = false;
    writeText(&Ttexts::fname, file);
    if (!m_file.open(file, platform::CappendFile::append)) {
        if (ms_exeptionsActiv)
            CORE_THROW(Cthrow(Cthrow::LOG_FILE_OPEN, platform::errorText(m_file.error())) << file);
        reportOpenFailure(file);
        return;
    }
    if (header) {
        std::string banner = msgHeader();
        if (m_file.position() != 0)
            banner.insert(0, "\n\n");
        write_out(banner);
        flushOut();
    }
}

void ClogFile::write_out(const std::string& text)
{
    if (!m_file.isOpen() || m_failed)
        return;
    const unsigned long maxSize = ms_maxSize;
    if (maxSize != 0 && m_file.position() + text.size() + 1 >= maxSize && !rotate())
        return;
    writeFile(text);
}

bool ClogFile::rotate()
{
    const std::string file = readText(&Ttexts::fname);
    const std::string backup = Ctools::fsSetFileExt(file, ".bak");
    // The rename replaces an older backup in one step. Until it has succeeded the log stays
    // open and is appended to, so a failed backup loses nothing. A log named "*.bak" would be
    // its own backup: emptying it would lose everything.
    int error = 0;
    if (backup == file || !platform::renameFile(file, backup, error)) {
        if (!m_backupFailed)
            std::fprintf(stderr, "Error creating backup logfile <%s>!\n", backup.c_str());
        m_backupFailed = true;
        return true;
    }
    m_backupFailed = false;
    if (!m_file.open(file, platform::CappendFile::truncate)) {
        reportOpenFailure(file);
        return false;
    }
    return writeFile(msgMaxSize() + '\n');
}

bool ClogFile::writeFile(const std::string& text)
{
    if (m_file.write(text.data(), text.size()))
        return true;
    m_failed = true;
    std::fprintf(stderr, "Error writing logfile <%s>: %s! File-logger disabled!\n",
        readText(&Ttexts::fname).c_str(), platform::errorText(m_file.error()).c_str());
    return false;
}

void ClogFile::flushOut()
{
    // Every write goes to the file at once; nothing is held back in this process.
}

unsigned char ClogFile::sinkFilter() const
{
    return ms_filter;
}

void ClogFile::atexit()
{
    deleteInstance(s_classLock, ms_log);
}
