// #qdw.exe /RegServer and /UnregServer: the registry content they leave,
// their boxes and exit codes, and the forms of the switches.
#include "com_support.h"
#include "server_guids.h"
#include "registry_sets.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const std::string AppId = QD_GUID_TEXT(QD_APPID_GUID);
const std::string ClsId = QD_GUID_TEXT(QD_CLSID_GUID);
const std::string LibId = QD_GUID_TEXT(QD_LIBID_GUID);
const std::string InterfaceId = QD_GUID_TEXT(QD_IID_GUID);
const std::string Interface2Id = QD_GUID_TEXT(QD_IID2_GUID);

// The trees of HKEY_CLASSES_ROOT that registration writes.
const char* const OurTrees[] = {"Qdw.QDDiag.1", "Qdw.QDDiag", "CLSID\\" QD_GUID_TEXT(QD_CLSID_GUID),
                                "AppID\\" QD_GUID_TEXT(QD_APPID_GUID), "AppID\\#qdw.EXE",
                                "TypeLib\\" QD_GUID_TEXT(QD_LIBID_GUID), "Interface\\" QD_GUID_TEXT(QD_IID_GUID),
                                "Interface\\" QD_GUID_TEXT(QD_IID2_GUID)};

// Lists the trees in the order of OurTrees, the order expected_registry has to reproduce. After
// removal the tests expect no lines at all, so a key left behind in one of these trees shows up by
// name.
std::vector<std::string> our_registry()
{
    std::vector<std::string> lines;
    for (const char* tree : OurTrees)
        for (std::string& line : registry_tree(tree))
            lines.push_back(std::move(line));
    return lines;
}

// GetShortPathName returns 0 when it fails, and then the path is used as it is. Only the
// LocalServer32 value is expected in this form; the type library entries hold the path as given.
std::string short_form(const std::string& path)
{
    char shortPath[MAX_PATH * 2] = {};
    const DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
    return length ? std::string(shortPath, length) : path;
}

// A key is a line with its path alone; a value is the path, a tab and name=data, with @ for the
// default value. The lines are written down grouped by meaning and brought into registry order at
// the end.
std::vector<std::string> expected_registry(const std::string& program)
{
    const std::string clsidKey = "CLSID\\" + ClsId;
    // The key carries the library's version 1.1, while its description below still reads "qdw 1.0
    // Type Library".
    const std::string libKey = "TypeLib\\" + LibId + "\\1.1";
    // Keeps the closing backslash, as HELPDIR has it: C:\a\#qdw.exe gives C:\a\.
    const std::string folder = program.substr(0, program.rfind('\\') + 1);
    const std::string iidKey = "Interface\\" + InterfaceId;
    const std::string iid2Key = "Interface\\" + Interface2Id;
    std::vector<std::string> lines = {
        "Qdw.QDDiag.1",
        "Qdw.QDDiag.1\t@=QDDiag Class",
        "Qdw.QDDiag.1\\CLSID",
        "Qdw.QDDiag.1\\CLSID\t@=" + ClsId,
        "Qdw.QDDiag",
        "Qdw.QDDiag\t@=QDDiag Class",
        "Qdw.QDDiag\\CLSID",
        "Qdw.QDDiag\\CLSID\t@=" + ClsId,
        "Qdw.QDDiag\\CurVer",
        "Qdw.QDDiag\\CurVer\t@=Qdw.QDDiag.1",
        clsidKey,
        clsidKey + "\t@=QDDiag Class",
        clsidKey + "\tAppID=" + AppId,
        clsidKey + "\\LocalServer32",
        clsidKey + "\\LocalServer32\t@=" + short_form(program),
        clsidKey + "\\ProgID",
        clsidKey + "\\ProgID\t@=Qdw.QDDiag.1",
        clsidKey + "\\Programmable",
        clsidKey + "\\TypeLib",
        clsidKey + "\\TypeLib\t@=" + LibId,
        clsidKey + "\\VersionIndependentProgID",
        clsidKey + "\\VersionIndependentProgID\t@=Qdw.QDDiag",
        "AppID\\" + AppId,
        "AppID\\" + AppId + "\t@=#qdw",
        "AppID\\#qdw.EXE",
        "AppID\\#qdw.EXE\tAppID=" + AppId,
        // Written by RegisterTypeLib, plus the locale-neutral entry.
        "TypeLib\\" + LibId,
        libKey,
        libKey + "\t@=qdw 1.0 Type Library",
        libKey + "\\0",
        libKey + "\\0\\win32",
        libKey + "\\0\\win32\t@=" + program,
        libKey + "\\409",
        libKey + "\\409\\win32",
        libKey + "\\409\\win32\t@=" + program,
        libKey + "\\FLAGS",
        libKey + "\\FLAGS\t@=8",
        libKey + "\\HELPDIR",
        libKey + "\\HELPDIR\t@=" + folder,
    };
    // Both interfaces, marshalled from the library's description.
    for (const auto& [key, name] : {std::pair{iidKey, "IQDDiag"}, std::pair{iid2Key, "IQDDiag2"}}) {
        // The class id is that of the Automation marshaler, which works from a type library. It
        // finds the library through the TypeLib key and its Version, so both interfaces must name
        // 1.1.
        const std::string more[] = {
            key,
            key + "\t@=" + name,
            key + "\\ProxyStubClsid",
            key + "\\ProxyStubClsid\t@={00020424-0000-0000-C000-000000000046}",
            key + "\\ProxyStubClsid32",
            key + "\\ProxyStubClsid32\t@={00020424-0000-0000-C000-000000000046}",
            key + "\\TypeLib",
            key + "\\TypeLib\t@=" + LibId,
            key + "\\TypeLib\tVersion=1.1",
        };
        lines.insert(lines.end(), std::begin(more), std::end(more));
    }
    // In the order our_registry gives: each tree sorted by itself.
    std::vector<std::string> ordered;
    // A line outside these trees is dropped without notice, so a key that registration newly
    // writes elsewhere needs its root in OurTrees as well as its lines above.
    for (const char* tree : OurTrees) {
        std::vector<std::string> part;
        const std::string root = tree;
        // The root must be the whole line or be followed by a backslash or a tab. A bare prefix
        // test would take the lines of Qdw.QDDiag.1 into the tree of Qdw.QDDiag too.
        for (const std::string& line : lines)
            if (line == root || line.rfind(root + "\\", 0) == 0 || line.rfind(root + "\t", 0) == 0)
                part.push_back(line);
        // A tab sorts before a backslash, so the values of a key come ahead of its subkeys.
        std::sort(part.begin(), part.end());
        ordered.insert(ordered.end(), part.begin(), part.end());
    }
    return ordered;
}

// Success as the user sees it: the program ends by itself with exit code 0 after a box with
// exactly this text and no icon.
void expect_plain_box(const ProgramRun& run, const char* text)
{
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u) << text;
    EXPECT_TRUE(run.box.shown) << text;
    EXPECT_EQ(run.box.caption, "Corvane Diagnostics");
    EXPECT_EQ(run.box.text, text);
    EXPECT_FALSE(run.box.anyIcon) << text;
}

// Starts with a removal, so that whatever earlier tests left registered does not count as the work
// of the registration below.
TEST(Registration, RegistryContentAfterRegistrationAndRemoval)
{
    const std::string program = server_path();
    expect_plain_box(run_server_program(program, "/UnregServer"), "Server Unregistered");
    EXPECT_EQ(our_registry(), std::vector<std::string>{});

    expect_plain_box(run_server_program(program, "/RegServer"), "Server Registration Done");
    const std::vector<std::string> expected = expected_registry(program);
    EXPECT_EQ(our_registry(), expected);
    // Registering again changes nothing.
    expect_plain_box(run_server_program(program, "/RegServer"), "Server Registration Done");
    EXPECT_EQ(our_registry(), expected);

    expect_plain_box(run_server_program(program, "/UnregServer"), "Server Unregistered");
    EXPECT_EQ(our_registry(), std::vector<std::string>{});
    // The parent keys are shared with every other registered class; removal may take only the
    // server's own subkeys from them.
    EXPECT_TRUE(class_key_exists("AppID"));
    EXPECT_TRUE(class_key_exists("CLSID"));
    // Nothing left to remove is no failure.
    expect_plain_box(run_server_program(program, "/UnregServer"), "Server Unregistered");
    EXPECT_TRUE(fresh_registration(program));
}

// The cases build on each other: each starts from the registry the one before it left. Moving one
// can change what registeredAfter must be for those that follow.
TEST(Registration, SwitchForms)
{
    const std::string program = server_path();
    const std::string registered = "CLSID\\" + ClsId + "\\LocalServer32";
    struct Case {
        const char* switches;
        const char* box;   // nullptr: not a server switch, the desktop program runs
        bool registeredAfter;
    };
    // Upper and lower case are alike, and either - or / will do. The switch has to be the last
    // thing on the command line: one after -Embedding works and of two the last counts, but a
    // trailing blank or another word makes it no server switch. Those two cases follow a removal,
    // so false there means that nothing was registered.
    const Case cases[] = {
        {"/UnregServer", "Server Unregistered", false},
        {"/regserver", "Server Registration Done", true},
        {"-Embedding -UnregServer", "Server Unregistered", false},
        {"-RegServer ", nullptr, false},
        {"-RegServer now", nullptr, false},
        {"-UNREGSERVER -RegServer", "Server Registration Done", true},
        {"-unregserver", "Server Unregistered", false},
        {"-REGSERVER", "Server Registration Done", true},
    };
    for (const Case& c : cases) {
        const ProgramRun run = run_server_program(program, c.switches);
        if (c.box) {
            expect_plain_box(run, c.box);
        } else {
            // The desktop program ran: its window, or one of its boxes.
            EXPECT_TRUE(run.otherWindow || run.box.shown) << "no desktop window for [" << c.switches << "]";
            // A box of the desktop program is fine here, but one starting with "Server " would
            // mean that the switch was acted on after all.
            EXPECT_EQ(run.box.text.rfind("Server ", 0), std::string::npos) << run.box.text;
        }
        EXPECT_EQ(class_key_exists(registered.c_str()), c.registeredAfter) << c.switches;
    }
    EXPECT_TRUE(fresh_registration(program));
}

// The exit code is the HRESULT itself, and the box must quote the same number: exit code
// 0x80004005 with start "Server Registration Failed" needs a text beginning "Server Registration
// Failed (0x80004005):". Only the beginning is compared; the words after it are left open.
void expect_failure_box(const ProgramRun& run, const char* start)
{
    ASSERT_TRUE(run.ended);
    EXPECT_NE(run.exitCode, 0u);
    // The exit code is unsigned; as an HRESULT its top bit is the sign, which is what FAILED looks
    // at.
    EXPECT_TRUE(FAILED(static_cast<HRESULT>(run.exitCode))) << std::hex << run.exitCode;
    EXPECT_EQ(run.box.caption, "Corvane Diagnostics");
    // "0x", eight digits and the closing zero take 11 characters.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(run.exitCode));
    EXPECT_EQ(run.box.text.rfind(std::string(start) + " (" + code + "):\r\n", 0), 0u) << run.box.text;
    // Icon handles differ between processes: that it is the error icon is
    // checked in-process; here that the box has one.
    EXPECT_TRUE(run.box.anyIcon) << run.box.text;
}

TEST(Registration, FailuresAreToldAndExitWithTheError)
{
    const std::string program = server_path();
    // The same program built without its type library (and no .tlb beside it).
    const std::string stripped = own_folder() + "without-typelib\\#qdw.exe";
    // Makes sure the program is there, so that a missing file is not taken for a failure of the
    // registration.
    ASSERT_NE(GetFileAttributesA(stripped.c_str()), INVALID_FILE_ATTRIBUTES) << stripped;

    // Gives the removal something to remove; the check after it shows that the library's key is
    // still there.
    ASSERT_TRUE(fresh_registration(program));
    // The library is registered but this copy cannot tell what to remove.
    expect_failure_box(run_server_program(stripped, "/UnregServer"), "Server Unregistration Failed");
    EXPECT_TRUE(class_key_exists(("TypeLib\\" + LibId).c_str()));

    // The failed removal may have taken some keys away, so the second half starts from a complete
    // registration again.
    ASSERT_TRUE(fresh_registration(program));
    expect_failure_box(run_server_program(stripped, "/RegServer"), "Server Registration Failed");

    // Leaves the full program registered for the tests that come after, whatever the failed
    // attempt wrote.
    EXPECT_TRUE(fresh_registration(program));
}
}
