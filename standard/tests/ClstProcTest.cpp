/*
 * Tests ClstProc, a list of running processes as name and ID pairs. The list is built from the
 * system's process table, searched by name with letter case and some extensions ignored, printed
 * and copied. A child started from a copied helper under a name unique to this test gives a
 * process known to be in the list. Replacing opendir in the platform system-call table makes the
 * process table unreadable, so the invalid and failed-update states can be checked.
 */
#include "ClstProc.h"

#include "Ctools.h"
#include "platform/Psystem.h"
#include "testProcess.h"
#include "testSupport.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

DIR* refusedProc(const char* path)
{
    // Only opening "/proc" fails, with EACCES; any other directory is opened by the default call,
    // so only the process table becomes unreadable.
    if (std::strcmp(path, "/proc") == 0) {
        errno = EACCES;
        return nullptr;
    }
    return platform::defaultSysCalls().opendir(path);
}

// A blocking child under a name this test owns; ended and collected at the end of the scope.
class TnamedChild
{
public:
    TnamedChild(const testFiles::CtempDir& dir, const std::string& name)
    {
        // The helper is copied under the given name so that the started process appears in the
        // list under that name.
        testProcess::copyHelper(dir.file(name));
        // The argument "block" makes the child wait until it is killed, so it is still running
        // while the list is read.
        id = Ctools::prcStart(dir.file(name), "block", false, -1);
    }
    ~TnamedChild()
    {
        // The child is killed and then waited for, so it is collected and does not linger after
        // the test.
        Ctools::prcKill(id, 0);
        Ctools::prcWait(id, 600000);
    }
    // Stays 0 until prcStart has returned the child's ID.
    unsigned long id = 0;
};

} // namespace

TEST(ClstProc, FindsProcessesByNameWithoutTheirExtension)
{
    testFiles::CtempDir dir;
    // The test's own process ID in the name keeps the child's name apart from those of other
    // instances of this test running at the same time.
    const std::string name = "prcLst_" + std::to_string(testProcess::ownPid());
    TnamedChild child(dir, name);
    ClstProc list;
    ASSERT_TRUE(list.isValid());
    ASSERT_TRUE(list.updateLst());
    // More than one entry: at least this process and the child.
    EXPECT_GT(list.size(), 1u);
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Tcase
    {
        std::string query;
        bool found;
    };
    // Matching ignores letter case and cuts the name at .exe, .com, .sys or .bat; .txt is not cut,
    // an added letter does not match, and an empty query matches nothing.
    const Tcase cases[] = {
        { name, true },
        { upper + ".EXE", true },
        { name + ".com", true },
        { name + ".Sys", true },
        { name + ".bat", true },
        { name + ".exe.txt", true }, // cut at the extension, whatever follows
        { name + ".txt", false },
        { name + "x", false },
        { "", false },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.query);
        // searchID gives the process ID when found and -1 when not.
        EXPECT_EQ(c.found ? static_cast<std::int32_t>(child.id) : -1, list.searchID(c.query));
    }
}

TEST(ClstProc, ListsThisProcessUnderItsProgramNameWithoutTotal)
{
    // The list names a process by the file part of its executable path.
    const std::string own = Ctools::fsFileFromName(platform::executablePath());
    const int self = testProcess::ownPid();
    ClstProc list;
    ASSERT_TRUE(list.updateLst());
    // Other instances of this test program may run at the same time: the first match has our name.
    const std::int32_t found = list.searchID(own);
    ASSERT_NE(-1, found);
    bool listed = false;
    for (const ClstProc::Tentry& entry : list.entries()) {
        // No entry may be named "_Total", whatever else the table holds.
        EXPECT_NE("_Total", entry.first);
        if (entry.second == found) {
            EXPECT_EQ(own, entry.first);
        }
        if (entry.second == self) {
            EXPECT_EQ(own, entry.first);
            listed = true;
        }
    }
    EXPECT_TRUE(listed);
    std::string upper = own;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Search ignores letter case and the .exe extension for this process as well.
    const std::int32_t foundUpper = list.searchID(upper + ".EXE");
    ASSERT_NE(-1, foundUpper);
    for (const ClstProc::Tentry& entry : list.entries())
        if (entry.second == foundUpper) {
            EXPECT_EQ(own, entry.first);
        }
    EXPECT_EQ(-1, list.searchID("talvor_no_such_process_name"));

    std::ostringstream dump;
    list.dump(dump);
    // Each process is printed as "name: (id)" followed by a newline.
    EXPECT_NE(std::string::npos, dump.str().find(own + ": (" + std::to_string(self) + ")\n"));

    // A copy has the same entries and finds the same first match.
    ClstProc copy(list);
    EXPECT_EQ(list.size(), copy.size());
    EXPECT_EQ(found, copy.searchID(own));
    EXPECT_STREQ("Process", ClstProc::strProcess());
    EXPECT_STREQ("ID Process", ClstProc::strProcessID());
}

TEST(ClstProc, UnreadableProcessTableMakesItInvalid)
{
    const std::string own = Ctools::fsFileFromName(platform::executablePath());
    // Puts the real system calls back when the test ends, even after a failed ASSERT.
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().opendir = &refusedProc;
    ClstProc list;
    EXPECT_FALSE(list.isValid());
    EXPECT_FALSE(list.updateLst());
    EXPECT_EQ(0u, list.size());
    EXPECT_EQ(-1, list.searchID(own));
    std::ostringstream dump;
    list.dump(dump);
    EXPECT_EQ("", dump.str());

    // Valid, but the table became unreadable since: the update fails and empties the entries.
    platform::sysCalls() = platform::defaultSysCalls();
    ClstProc valid;
    ASSERT_TRUE(valid.updateLst());
    platform::sysCalls().opendir = &refusedProc;
    // An update that fails also empties the list built before it.
    EXPECT_FALSE(valid.updateLst());
    EXPECT_EQ(0u, valid.size());
    EXPECT_EQ(-1, valid.searchID(own));
}
