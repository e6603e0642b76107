#pragma once

#include "tarkel_0015_export.h"

#include <string>

/// A millisecond stopwatch on the wall clock that can log the elapsed time as an Info message
/// (level 200). Typically it lives on the stack around the measured work with a message, so its
/// destructor logs the total. Takes no locks; one object is used by one thread.
class TARKEL_EXPORT CtimeMeas
{
public:
    /// Starts the stopwatch. `msg` is the format of the logged text (see `time2str`; a plain
    /// name gets ": " and the time appended); empty logs nothing. With `restart` every
    /// `interval` starts the next measurement.
    explicit CtimeMeas(const std::string& msg = std::string(), bool restart = true);
    CtimeMeas(const CtimeMeas& other);
    CtimeMeas& operator=(const CtimeMeas& other);
    /// Logs the stored message with the elapsed time (`interval("")`) when it is not empty.
    ~CtimeMeas();

    /// Starts the measurement anew.
    void init();
    /// Replaces the message format.
    void setLogMsg(const std::string& msg);
    /// The milliseconds since the start. Logs `time2str(msg, elapsed)` when `msg` is not empty,
    /// else `time2str` of the stored message when that is not empty. With the restart flag the
    /// next measurement starts now.
    double interval(const std::string& msg = std::string());

    /// Formats a duration of `ms` milliseconds (negative counts as 0). The format holds
    /// printf-like specifiers matching "%-?[0-9]*(\.?[0-9]+)?[dDhHmMsStT]": d, h, m, s the days,
    /// hours (0-23), minutes (0-59) and seconds (0-59); D, H, M, S the same but left out, with
    /// the text up to the next specifier, while they and all larger units are zero; T the
    /// milliseconds below one second and t all milliseconds, as floating numbers. Flags, width
    /// and precision apply ("%.0T" prints no decimals). "%%D" gives "%D". A format without any
    /// specifier, or with escaped ones only, gets ": " and the default form appended; an empty
    /// format is the default "%Dd %Hh %Mm %Ss %.0Tms" (3723.4 ms gives "3s 723ms").
    static std::string time2str(const std::string& format, double ms);

private:
    static double now();

    std::string m_msg;
    bool m_restart;
    double m_start;
};
