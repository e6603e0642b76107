#pragma once

// A locale with a decimal comma for the tests that check that numbers do not follow the
// process locale, also on a machine where no such locale is installed.

#include "Ctools.h"
#include "testFiles.h"

#include <cstdlib>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace testLocale {

/// Makes the German locale "de_DE.UTF-8" (decimal comma, "." grouping) available to
/// `setlocale` and `std::locale` while the object lives. When the system does not have it, it
/// is compiled with `localedef` from the system's locale sources (Debian's "locales" package)
/// into a temporary directory of the object, and LOCPATH points there until the object goes
/// (it is restored then; locales set meanwhile stay usable). When that fails too, the running
/// test fails with the reason, so a check under the locale never passes unseen.
///
/// The object changes no locale itself: the test sets and restores the one it needs.
class CdecimalComma
{
public:
    CdecimalComma()
    {
        if (available())
            return;
        m_dir = std::make_unique<testFiles::CtempDir>();
        std::string out, err;
        try {
            Ctools::prcExecute("localedef", "-i de_DE -f UTF-8 \"" + m_dir->file(name()) + "\"",
                out, err, false, 0);
        } catch (const CthrowBase& e) {
            err = e.getExtErrStr(false);
        }
        const char* previous = std::getenv("LOCPATH");
        m_hadLocPath = previous != nullptr;
        if (previous)
            m_locPath = previous;
        setenv("LOCPATH", m_dir->path().c_str(), 1);
        m_setLocPath = true;
        if (!available())
            ADD_FAILURE() << "no locale " << name() << ", and localedef could not make one (is "
                          << "the package \"locales\" installed?): " << out << err;
    }
    ~CdecimalComma()
    {
        if (!m_setLocPath)
            return;
        if (m_hadLocPath)
            setenv("LOCPATH", m_locPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    CdecimalComma(const CdecimalComma&) = delete;
    CdecimalComma& operator=(const CdecimalComma&) = delete;

    /// The locale's name for `setlocale` and `std::locale`.
    static const char* name() { return "de_DE.UTF-8"; }

    /// True when the locale can be set now.
    static bool available()
    {
        try {
            std::locale probe(name());
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    }

private:
    std::unique_ptr<testFiles::CtempDir> m_dir; // the compiled locale, when the system has none
    bool m_setLocPath = false;
    bool m_hadLocPath = false;
    std::string m_locPath;
};

} // namespace testLocale
