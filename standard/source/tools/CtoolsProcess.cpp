#include "Ctools.h"

// The process members of Ctools: starting programs (with and without captured output), waiting
// for processes, ending them, the companion helper program and the shutdown request.

#include "CthrowSystem.h"
#include "platform/Pprocess.h"
#include "platform/Psystem.h"

#include <cerrno>
#include <vector>

namespace {

// The program name without the quotation marks that kept its blanks together.
std::string unquoted(const std::string& program)
{
    std::string name = program;
    if (!name.empty() && name.front() == '"')
        name.erase(0, 1);
    if (!name.empty() && name.back() == '"')
        name.pop_back();
    return name;
}

// The words of `args` (the rule is documented in Ctools.h).
std::vector<std::string> splitWords(const std::string& args)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false; // a word has begun (also an empty one, by a pair of quotes)
    bool quoted = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const char c = args[i];
        if (c == '\\' && i + 1 < args.size() && args[i + 1] == '"') {
            word += '"';
            inWord = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// The argument vector: the program name as given (unquoted) and the words of `args`.
std::vector<std::string> argumentVector(const std::string& name, const std::string& args)
{
    std::vector<std::string> argv = splitWords(args);
    argv.insert(argv.begin(), name);
    return argv;
}

[[noreturn]] void throwSystem(int error, const std::string& what)
{
    std::string eei = what;
    const std::string text = platform::errorText(error);
    if (!eei.empty() && !text.empty())
        eei += ": ";
    eei += text;
    CORE_THROW(CthrowSystem(CthrowSystem::ERR_sysSystem, eei));
}

// The file to run for `name`; throws CthrowSystem 24 naming it when there is none.
std::string programFile(const std::string& name)
{
    const std::string path = platform::resolveProgram(name);
    if (path.empty())
        throwSystem(ENOENT, name);
    return path;
}

} // namespace

bool Ctools::sysShutdown(bool restart, const std::string& machine)
{
    // A shutdown of another machine has no counterpart here.
    if (!machine.empty())
        return false;
    return platform::requestShutdown(restart);
}

const char* Ctools::prcExe16Name()
{
    return "velk16";
}

unsigned long Ctools::prcStart16(const std::string& args, bool wait)
{
    // The program's own directory, then PATH; the working directory is never searched, so a file
    // planted there cannot run in the helper's place.
    std::vector<std::string> dirs = platform::programSearchPath();
    dirs.insert(dirs.begin(), staticData().exePath);
    const std::string helper = platform::findExecutable(prcExe16Name(), dirs);
    if (helper.empty())
        CORE_THROW(CthrowSystem(CthrowBase::ERR_EXECCMD, prcExe16Name()) << prcExe16Name());
    const std::string arguments = wait ? "-wait " + args : args;
    return prcStart(helper, arguments, false, -1);
}

unsigned long Ctools::prcStart(
    const std::string& program, const std::string& args, bool /*hidden*/, int /*unused*/)
{
    const std::string name = unquoted(program);
    const std::string path = programFile(name);
    unsigned long id = 0;
    const int e = platform::startProcess(path, argumentVector(name, args), id);
    if (e != 0)
        throwSystem(e, name);
    return id;
}

unsigned long Ctools::prcExecute(const std::string& program, const std::string& args,
    std::string& out, std::string& err, bool /*hidden*/, int /*unused*/)
{
    const std::string name = unquoted(program);
    const std::string path = programFile(name);
    unsigned long exitCode = 0;
    const int e = platform::runProcess(path, argumentVector(name, args), out, err, exitCode);
    if (e != 0)
        throwSystem(e, name);
    return exitCode;
}

bool Ctools::prcWait(unsigned long id, unsigned long ms)
{
    bool ended = false;
    const int e = platform::waitProcess(id, ms, ended);
    if (e != 0)
        throwSystem(e, std::string());
    return ended;
}

bool Ctools::prcKill(unsigned long id, unsigned long /*exitCode*/)
{
    bool delivered = false;
    const int e = platform::killProcess(id, delivered);
    if (e != 0)
        throwSystem(e, std::string());
    return delivered;
}
