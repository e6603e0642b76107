/*
 * A log sink that writes formatted lines to standard output. install creates the single instance
 * and the exit pool deletes it, both under s_classLock. The filter byte is a static atomic, so it
 * can be read and changed whether or not an instance exists.
 */
#include "ClogCout.h"

#include "CatExitPool.h"
#include "Csingleton.h"

#include <iostream>

namespace {

// Guards the instance pointer: creation, deletion at exit and the static members that use it.
core::CclassLock s_classLock;

} // namespace

ClogCout* ClogCout::log = nullptr;
// All bits set by default; sinkFilter hands this byte to Clog::filter.
std::atomic<unsigned char> ClogCout::filter { 0xff };

ClogCout::ClogCout()
    : ClogSink("ClogCout")
{
    start();
    // Deletion is registered with the exit pool at priority 900.
    core::CatExitPool::atExit(&ClogCout::atexit, 900);
}

ClogCout::~ClogCout()
{
    finish();
}

void ClogCout::install(unsigned char filterByte)
{
    // A repeated install only changes the filter and keeps the existing instance.
    filter = filterByte;
    core::CclassLockGuard guard(s_classLock);
    if (!log)
        log = new ClogCout;
}

void ClogCout::setBuffer(bool on, unsigned long ms)
{
    core::CclassLockGuard guard(s_classLock);
    if (log)
        log->switchBuffer(on, ms);
}

unsigned char ClogCout::getFilter()
{
    return filter;
}

void ClogCout::setFilter(unsigned char filterByte)
{
    filter = filterByte;
}

unsigned char ClogCout::sinkFilter() const
{
    return filter;
}

void ClogCout::write_out(const std::string& text)
{
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void ClogCout::flushOut()
{
    std::cout.flush();
}

void ClogCout::atexit()
{
    deleteInstance(s_classLock, log);
}
