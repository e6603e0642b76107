/*
 * The base for log sinks. It receives messages as an observer of Clog, formats each one into a
 * line and either writes it at once or keeps it in m_lines. Lines are kept while suspended or
 * while a buffer interval is set, and the writer thread writes them every m_interval ms. m_lock
 * guards the state shared with that thread. Subclasses call start when they are built and finish
 * when they are destroyed, and they supply write_out, flushOut and sinkFilter.
 */
#include "ClogSink.h"

#include "Clog.h"

#include <cstdio>
#include <exception>
#include <mutex>

namespace {

using TsinkGuard = std::lock_guard<const CsemThread>;

} // namespace

ClogSink::ClogSink(const std::string& threadName)
    : Cthread(threadName, 1, false, false)
{
    m_lines.reserve(100);
}

ClogSink::~ClogSink()
{
    Clog::removeObserver(*this);
    terminate(0);
}

std::string ClogSink::formatLine(const Clog& message)
{
    std::string line = message.prefix() + message.textErr();
    if (line.empty())
        return line;
    // One message, one line: breaks and tabs inside become blanks; a final break stays.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (static_cast<unsigned char>(line[i]) < 0x20)
            line[i] = ' ';
    }
    if (line.back() != '\n')
        line += '\n';
    // The extended text follows on its own lines, with its breaks unchanged.
    line += message.textExt();
    if (line.back() != '\n')
        line += '\n';
    return line;
}

void ClogSink::finish() noexcept
{
    // No line can arrive once the sink is disconnected, so everything kept is written below.
    Clog::removeObserver(*this);
    terminate(0);
    TsinkGuard guard(m_lock);
    try {
        writeKept();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Log lines lost at shut-down: %s\n", e.what());
    }
}

void ClogSink::switchBuffer(bool on, unsigned long ms)
{
    // The writer is stopped before the interval changes, so it never runs with an old value.
    terminate(0);
    {
        TsinkGuard guard(m_lock);
        // Turning buffering off sets the interval to 0 whatever ms is given.
        m_interval = on ? ms : 0;
        // Without a writer thread nothing would ever write the kept lines.
        if (m_interval == 0 && !m_suspended)
            writeKept();
    }
    if (m_interval != 0)
        startWriter();
}

void ClogSink::write(const std::string& line)
{
    TsinkGuard guard(m_lock);
    // Kept lines are appended in arrival order and are written in that order later.
    if (m_suspended || m_interval != 0) {
        m_lines.push_back(line);
        return;
    }
    write_out(line);
    flushOut();
}

void ClogSink::flushBuffer()
{
    TsinkGuard guard(m_lock);
    if (!m_suspended)
        writeKept();
}

void ClogSink::writeKept()
{
    if (m_lines.empty())
        return;
    for (const std::string& line : m_lines)
        write_out(line);
    flushOut();
    m_lines.clear();
}

void ClogSink::obsUpdate(const CobsObject&, int code, const void* data)
{
    switch (code) {
    case LN_MESSAGE: {
        const Clog* message = static_cast<const Clog*>(data);
        // A message is dropped when Clog::filter rejects its type for this sink's filter byte.
        if (!message || Clog::filter(message->lType(), sinkFilter()))
            return;
        const std::string line = formatLine(*message);
        if (!line.empty())
            write(line);
        break;
    }
    case LN_SUSPEND: {
        TsinkGuard guard(m_lock);
        m_suspended = true;
        break;
    }
    case LN_RESUME: {
        TsinkGuard guard(m_lock);
        m_suspended = false;
        // Unbuffered, no thread would write what was kept while suspended, and later lines
        // would overtake it.
        if (m_interval == 0)
            writeKept();
        break;
    }
    default:
        break;
    }
}

void ClogSink::start()
{
    Clog::installObserver(*this);
    toSet(0, 3000);
    startWriter();
}

void ClogSink::startWriter()
{
    create(0);
    // The writer runs at idle priority so that writing kept lines yields to other work.
    setPrior(0, PRIO_IDLE);
}

void ClogSink::threadProc(int slot)
{
    // Flushes every m_interval ms and ends when sleep returns true or the slot is asked to end.
    while (!sleep(slot, m_interval) && !toKill(slot))
        flushBuffer();
}
