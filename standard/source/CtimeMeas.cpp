#include "CtimeMeas.h"

#include "Clog.h"
#include "Ctools.h"
#include "regexp/CregExp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

const char* const kDefaultFormat = "%Dd %Hh %Mm %Ss %.0Tms";

// One specifier of a time format, as the regular expression finds it.
const char* const kSpecifier = "%-?[0-9]*(\\.?[0-9]+)?[dDhHmMsStT]";

// The text of one printf call into a bounded buffer; nothing when the call fails (a width too
// large to print, for instance). The format is built from a matched specifier, so it holds
// one conversion of the value's type and nothing else.
template <class V> std::string printOne(const std::string& format, V value)
{
    char buffer[1024];
    const int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    if (n < 0)
        return std::string();
    return std::string(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1));
}

} // namespace

CtimeMeas::CtimeMeas(const std::string& msg, bool restart)
    : m_msg(msg)
    , m_restart(restart)
    , m_start(now())
{
}

CtimeMeas::CtimeMeas(const CtimeMeas& other) = default;
CtimeMeas& CtimeMeas::operator=(const CtimeMeas& other) = default;

CtimeMeas::~CtimeMeas()
{
    if (m_msg.empty())
        return;
    try {
        interval(std::string());
    } catch (...) {
        // A destructor logs what it can; running out of memory loses only the line.
    }
}

double CtimeMeas::now()
{
    return Ctools::msecHires();
}

void CtimeMeas::init()
{
    m_start = now();
}

void CtimeMeas::setLogMsg(const std::string& msg)
{
    m_msg = msg;
}

double CtimeMeas::interval(const std::string& msg)
{
    const double stop = now();
    const double elapsed = stop - m_start;
    const std::string& format = msg.empty() ? m_msg : msg;
    if (!format.empty())
        Clog(ClogDefs::LT_INFO, 200) << time2str(format, elapsed);
    if (m_restart)
        m_start = stop;
    return elapsed;
}

std::string CtimeMeas::time2str(const std::string& format, double ms)
{
    const std::string& fmt = format.empty() ? std::string(kDefaultFormat) : format;
    CregExp specifier(kSpecifier, CregExp::CF_POSITIONS);
    if (!specifier.match(fmt))
        return fmt + ": " + time2str(std::string(), ms);

    if (!(ms > 0.0))
        ms = 0.0; // also NaN
    // Whole seconds, saturated where a double holds more than 64 bits can count.
    const double wholeSeconds = ms / 1000.0;
    const std::uint64_t total = wholeSeconds < 1.8e19 ? static_cast<std::uint64_t>(wholeSeconds)
                                                      : std::numeric_limits<std::uint64_t>::max();
    const double fraction = ms - static_cast<double>(total) * 1000.0;
    const std::uint64_t days = total / 86400;
    const std::uint64_t hours = total / 3600 % 24;
    const std::uint64_t minutes = total / 60 % 60;
    const std::uint64_t seconds = total % 60;

    std::string out;
    std::size_t textStart = 0; // end of the previous specifier
    bool previousOmitted = false;
    bool onlyEscaped = true;
    do {
        const auto begin = static_cast<std::size_t>(specifier.matchedPos()[0]);
        const auto end = static_cast<std::size_t>(specifier.matchedPos()[1]);
        if (!previousOmitted)
            out.append(fmt, textStart, begin - textStart);
        textStart = end;
        previousOmitted = false;
        std::string spec = fmt.substr(begin, end - begin);
        if (begin > 0 && fmt[begin - 1] == '%') {
            out += spec.substr(1);
            continue;
        }
        onlyEscaped = false;
        const char letter = spec.back();
        spec.pop_back();
        if (letter == 'T' || letter == 't') {
            out += printOne(spec + "f", letter == 'T' ? fraction : ms);
            continue;
        }
        std::uint64_t value = 0;
        std::uint64_t withLarger = 0; // the value with all larger units
        switch (letter) {
        case 'd':
        case 'D':
            value = withLarger = days;
            break;
        case 'h':
        case 'H':
            value = hours;
            withLarger = days + hours;
            break;
        case 'm':
        case 'M':
            value = minutes;
            withLarger = days + hours + minutes;
            break;
        default:
            value = seconds;
            withLarger = days + hours + minutes + seconds;
            break;
        }
        const bool upper = letter >= 'A' && letter <= 'Z';
        if (upper && withLarger == 0) {
            previousOmitted = true;
            continue;
        }
        out += printOne(spec + "llu", static_cast<unsigned long long>(value));
    } while (specifier.matchNext());

    if (!previousOmitted)
        out.append(fmt, textStart, std::string::npos);
    if (onlyEscaped)
        return out + ": " + time2str(std::string(), ms);
    return out;
}
