#include "Clog.h"

#include "CatExitPool.h"
#include "CobsObject.h"
#include "Csingleton.h"
#include "platform/Ptime.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <locale>

namespace {

// The process-wide log lock: created on first use (not while the exit pool runs, when the log
// works without it) and never destroyed, so sinks and workers that log during exit stay guarded.
core::CclassLock s_logLock;
std::atomic<int> s_level { 0 };
std::atomic<bool> s_exit { false };
// The subject that notifies the sinks; created by the first installObserver, deleted at exit.
std::atomic<CobsObject*> s_oo { nullptr };

} // namespace

CORE_TRANSL_DEFINE(Clog::Ctransl, Ctransl, Ctranslator)

const CbaseTransl::TtabTransl Clog::Ctransl::tt[]
    = { { 19, "Clog::T_CM_LOG_TIME", "Datum und Zeit" }, { 20, "Clog::T_CM_LOG_TYPE", "Typ" },
          { 21, "Clog::T_CM_LOG_TEXT", "Text" }, { 0, nullptr, nullptr } };

Clog::CfilteredStringBuf::CfilteredStringBuf(int level)
    : std::stringbuf(std::ios_base::out)
    , m_level(level)
{
}

Clog::CfilteredStringBuf::~CfilteredStringBuf() = default;

bool Clog::CfilteredStringBuf::suppressed() const
{
    return m_level < s_level.load(std::memory_order_relaxed);
}

std::streamsize Clog::CfilteredStringBuf::xsputn(const char_type* s, std::streamsize n)
{
    if (suppressed())
        return n;
    return std::stringbuf::xsputn(s, n);
}

// Single characters (put, endl) reach overflow as long as no put area exists; a suppressed
// message never gets one, so they are discarded too.
Clog::CfilteredStringBuf::int_type Clog::CfilteredStringBuf::overflow(int_type c)
{
    if (suppressed())
        return traits_type::not_eof(c);
    return std::stringbuf::overflow(c);
}

Clog::Clog(enLogType type, int level)
    : std::ostream(nullptr)
    , m_buf(level)
    , m_level(level)
    , m_type(type)
{
    rdbuf(&m_buf);
    imbue(std::locale::classic());
}

Clog::~Clog()
{
    deliver();
}

void Clog::deliver() noexcept
{
    try {
        notify();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Log message not delivered: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Log message not delivered.\n");
    }
}

void Clog::notify()
{
    if (m_notified)
        return;
    m_notified = true;
    if (m_level < s_level.load(std::memory_order_relaxed) || s_exit.load() || !s_oo.load()
        || m_type == LT_DEBUG)
        return;
    core::CclassLockGuard guard(s_logLock);
    const CobsObject* oo = s_oo.load();
    if (!oo)
        return;
    buildLogPrefix();
    oo->obsNotify(LN_MESSAGE, static_cast<const Clog*>(this));
}

void Clog::buildLogPrefix()
{
    m_time = currentTime();
    m_time.tm_year += 1900;
    m_time.tm_mon += 1;
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%4d %02d:%02d:%02d", m_time.tm_mday,
        m_time.tm_mon, m_time.tm_year, m_time.tm_hour, m_time.tm_min, m_time.tm_sec);
    m_cache[CM_TIME] = buffer;
    m_cache[CM_TYPE] = ltName(m_type);
    // A prefix or line built before delivery had no time in it.
    m_cache[CM_PREFIX].clear();
    m_cache[CM_LOG].clear();
}

const std::string& Clog::log() const
{
    std::string& cache = m_cache[CM_LOG];
    if (cache.empty())
        cache = prefix() + text();
    return cache;
}

const std::string& Clog::prefix() const
{
    std::string& cache = m_cache[CM_PREFIX];
    if (cache.empty())
        cache = time() + " | " + type() + " | ";
    return cache;
}

const std::string& Clog::time() const
{
    return m_cache[CM_TIME];
}

const std::string& Clog::type() const
{
    return m_cache[CM_TYPE];
}

const std::string& Clog::text() const
{
    return textErr();
}

const std::string& Clog::textErr() const
{
    std::string& cache = m_cache[CM_ERRTEXT];
    if (cache.empty())
        cache = m_buf.str();
    return cache;
}

const std::string& Clog::textExt() const
{
    return m_cache[CM_EXTTEXT];
}

bool Clog::filter(enLogType type, unsigned char byte)
{
    switch (type) {
    case LT_INFO:
        return !(byte & 0x01);
    case LT_WARNING:
        return !(byte & 0x02);
    case LT_DEBUG:
        return !(byte & 0x04);
    case LT_ERROR:
    case LT_CRITICAL:
        return !(byte & 0x08);
    }
    return false;
}

void Clog::setLevel(int level)
{
    s_level.store(level, std::memory_order_relaxed);
}

int Clog::getLevel()
{
    return s_level.load(std::memory_order_relaxed);
}

std::tm Clog::currentTime()
{
    // Calendar fields as the C library gives them (year since 1900, month 0 to 11).
    std::tm result {};
    platform::TlocalTime local {};
    if (platform::localTime(static_cast<std::int64_t>(std::time(nullptr)), local)) {
        result.tm_year = local.year - 1900;
        result.tm_mon = local.month - 1;
        result.tm_mday = local.day;
        result.tm_hour = local.hour;
        result.tm_min = local.minute;
        result.tm_sec = local.second;
    }
    return result;
}

std::string Clog::ltName(enLogType type)
{
    static const int ids[] = { Ctranslator::MSG_INFO, Ctranslator::MSG_WARNING,
        Ctranslator::MSG_DEBUG, Ctranslator::MSG_ERROR, Ctranslator::MSG_CRITICAL };
    if (type < LT_INFO || type > LT_CRITICAL)
        return std::string();
    return Ctranslator(ids[type]).str();
}

std::string Clog::cmName(int n)
{
    switch (n) {
    case CM_TIME:
        return Ctransl(Ctransl::T_CM_LOG_TIME).str();
    case CM_TYPE:
        return Ctransl(Ctransl::T_CM_LOG_TYPE).str();
    case CM_TEXT:
        return Ctransl(Ctransl::T_CM_LOG_TEXT).str();
    default:
        return std::string();
    }
}

void Clog::installObserver(Cobserver& sink)
{
    core::CclassLockGuard guard(s_logLock);
    CobsObject* oo = s_oo.load();
    if (!oo) {
        oo = new CobsObject;
        s_oo.store(oo);
        // Registered before the first sink registers its own clean-up at the same priority,
        // so it runs after every sink's.
        core::CatExitPool::atExit(&Clog::atExit, 900);
    }
    sink.ooConnect(*oo, true);
}

void Clog::removeObserver(Cobserver& sink)
{
    core::CclassLockGuard guard(s_logLock);
    if (const CobsObject* oo = s_oo.load())
        sink.ooDisconnect(*oo);
}

void Clog::suspendObserver()
{
    core::CclassLockGuard guard(s_logLock);
    if (const CobsObject* oo = s_oo.load())
        oo->obsNotify(LN_SUSPEND, nullptr);
}

void Clog::resumeObserver()
{
    core::CclassLockGuard guard(s_logLock);
    if (const CobsObject* oo = s_oo.load())
        oo->obsNotify(LN_RESUME, nullptr);
}

void Clog::atExit()
{
    core::CclassLockGuard guard(s_logLock);
    s_exit.store(true);
    // Deleting the subject detaches every sink still connected.
    delete s_oo.exchange(nullptr);
}
