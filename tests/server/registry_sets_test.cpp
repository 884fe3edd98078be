// Writing and removing registry sets, in a private stand-in for
// HKEY_CLASSES_ROOT; and registration that fails there.
#include "box_driver.h"
#include "failing_allocations.h"
#include "registry_sandbox.h"
#include "registry_sets.h"
#include "server_modes.h"
#include "server_guids.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using enum EntryKind;

// Covers each entry kind the tests rely on. A Keep key survives removal, a Key is removed unless
// foreign subkeys remain, and a Fresh key is emptied before it is written. A null name means the
// default value, and LocalServerValue takes its data from the command passed to
// write_registry_set.
const RegistryEntry Set[] = {
    {Keep, "Root"},
    {Key, "Root\\A"},
    {Value, "Root\\A", nullptr, "default text"},
    {LocalServerValue, "Root\\A", "Named"},
    {Fresh, "Root\\F"},
    {Value, "Root\\F", nullptr, "fresh"},
    {Key, "Root\\F\\Sub"},
};

TEST(RegistrySets, WriteSetsValuesAndRenewsFreshKeys)
{
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.ready());
    // Both extras are there before the first write, to tell the kinds apart: the one below the
    // Fresh key must vanish, the one in the plain Key must stay.
    sandbox.add("Root\\F\\Old", "x", "old");
    sandbox.add("Root\\A", "Foreign", "theirs");
    ASSERT_EQ(write_registry_set(Set, "C:\\q\\#qdw.exe -x"), S_OK);
    EXPECT_EQ(sandbox.value("Root\\A"), "default text");
    EXPECT_EQ(sandbox.value("Root\\A", "Named"), "C:\\q\\#qdw.exe -x");
    EXPECT_EQ(sandbox.value("Root\\A", "Foreign"), "theirs");   // others' content stays
    EXPECT_EQ(sandbox.value("Root\\F"), "fresh");
    EXPECT_TRUE(sandbox.has_key("Root\\F\\Sub"));
    EXPECT_FALSE(sandbox.has_key("Root\\F\\Old"));                // removed before it was written
    // Writing again changes nothing.
    ASSERT_EQ(write_registry_set(Set, "C:\\q\\#qdw.exe -x"), S_OK);
    EXPECT_EQ(sandbox.value("Root\\A", "Named"), "C:\\q\\#qdw.exe -x");
}

TEST(RegistrySets, RemoveKeepsNeverRemovedAndForeignSubkeys)
{
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.ready());
    ASSERT_EQ(write_registry_set(Set, "p"), S_OK);
    // A foreign subkey keeps Root\A from being deleted, so removal has to take out the listed
    // values one by one.
    sandbox.add("Root\\A\\Theirs");
    ASSERT_EQ(remove_registry_set(Set), S_OK);
    EXPECT_TRUE(sandbox.has_key("Root"));
    EXPECT_TRUE(sandbox.has_key("Root\\A\\Theirs"));
    EXPECT_EQ(sandbox.value("Root\\A"), "<missing>");          // its listed content went
    EXPECT_EQ(sandbox.value("Root\\A", "Named"), "<missing>");
    EXPECT_FALSE(sandbox.has_key("Root\\F"));
    // Already missing is no failure.
    EXPECT_EQ(remove_registry_set(Set), S_OK);
}

// Keys below a volatile key can only be volatile: every write fails there.
TEST(RegistrySets, WriteFailureIsReported)
{
    RegistrySandbox volatileRoot(true);
    ASSERT_TRUE(volatileRoot.ready());
    // The Win32 error is 1021, or 0x3FD, which becomes the HRESULT 0x800703FD that the box test
    // below expects as text.
    EXPECT_EQ(write_registry_set(Set, "p"), HRESULT_FROM_WIN32(ERROR_CHILD_MUST_BE_VOLATILE));
}

struct BoxCase {
    bool volatileRoot;
    // The function under test, register_server or unregister_server; its int result is an HRESULT.
    int (*path)(HINSTANCE);
    // Only the start is compared, since the system's message after the code depends on the
    // language.
    const char* textStart;
    bool errorIcon;
    HRESULT exitCode;
};

// The boxes of the registration paths, answered by a second thread; the
// paths run here against the sandbox, with this program's own resources.
TEST(RegistrationBoxes, SuccessAndFailureAreTold)
{
    const BoxCase cases[] = {
        {false, register_server, "Server Registration Done", false, S_OK},
        {true, register_server, "Server Registration Failed (0x800703FD):", true,
         HRESULT_FROM_WIN32(ERROR_CHILD_MUST_BE_VOLATILE)},
        {false, unregister_server, "Server Unregistered", false, S_OK},
    };
    for (const BoxCase& c : cases) {
        RegistrySandbox sandbox(c.volatileRoot);
        ASSERT_TRUE(sandbox.ready());
        // The box holds up the thread that shows it until it is answered, so the answering thread
        // has to be started before the path is called.
        std::future<BoxSeen> answered = std::async(std::launch::async, [] {
            BoxSeen seen;
            answer_box(0, 20000, seen);
            return seen;
        });
        const int exitCode = c.path(GetModuleHandleA(nullptr));
        const BoxSeen box = answered.get();
        EXPECT_EQ(static_cast<HRESULT>(exitCode), c.exitCode) << c.textStart;
        ASSERT_TRUE(box.shown) << c.textStart;
        EXPECT_EQ(box.caption, "Corvane Diagnostics");
        EXPECT_EQ(box.text.rfind(c.textStart, 0), 0u) << box.text;
        EXPECT_EQ(box.errorIcon, c.errorIcon) << box.text;
        // Success must show no icon of any kind, not merely no error icon.
        EXPECT_EQ(box.anyIcon, c.errorIcon) << box.text;
        if (c.errorIcon) {
            // A line break takes two characters after the colon; more than three show that a
            // message follows it.
            EXPECT_GT(box.text.size(), std::string_view(c.textStart).size() + 3) << "no system text: " << box.text;
        }
        // Compares the function as well as the code, because a successful unregistration also
        // returns S_OK but leaves no keys to find.
        if (c.path == register_server && c.exitCode == S_OK) {
            EXPECT_EQ(sandbox.value("Qdw.QDDiag\\CurVer"), "Qdw.QDDiag.1");
            EXPECT_TRUE(sandbox.has_key("TypeLib\\" QD_GUID_TEXT(QD_LIBID_GUID) "\\" QD_TYPELIB_VERSION_TEXT "\\0\\win32"));
        }
    }
}

// A failed allocation anywhere in a registration is E_OUTOFMEMORY, told in the
// failure box; once every allocation has passed, the registration is done.
TEST(RegistrationBoxes, FailedAllocationIsToldAsOutOfMemory)
{
    bool finished = false;
    // Each turn lets one more allocation pass before one fails, until a turn has no failure. If
    // registration made three allocations, skip 0, 1 and 2 would each fail one of them and skip 3
    // would complete. The limit of 500 ends a loop that never completes, and finished then fails
    // the test.
    for (long skip = 0; skip < 500 && !finished; ++skip) {
        // A new sandbox for each turn, so that a half-written registration cannot influence the
        // next one.
        RegistrySandbox sandbox;
        ASSERT_TRUE(sandbox.ready());
        // Started before the failure is armed, so that the allocations std::async makes on this
        // thread are not counted.
        std::future<BoxSeen> answered = std::async(std::launch::async, [] {
            BoxSeen seen;
            answer_box(0, 20000, seen);
            return seen;
        });
        int exitCode;
        bool failed;
        {
            // Lives only for the call. The checks after the block allocate on this thread too and
            // must not be the ones to fail.
            FailingAllocation failing(skip);
            exitCode = register_server(GetModuleHandleA(nullptr));
            failed = failing.happened();
        }
        const BoxSeen box = answered.get();
        ASSERT_TRUE(box.shown) << skip;
        if (failed) {
            EXPECT_EQ(static_cast<HRESULT>(exitCode), E_OUTOFMEMORY) << skip;
            EXPECT_EQ(box.text.rfind("Server Registration Failed (0x8007000E):", 0), 0u) << box.text;
        } else {
            EXPECT_EQ(exitCode, 0);
            EXPECT_EQ(box.text, "Server Registration Done");
            // Success at skip 0 would mean that no allocation was counted, so the failure branch
            // would never have been tried.
            EXPECT_GT(skip, 0) << "registration allocates nothing at all";
            finished = true;
        }
    }
    EXPECT_TRUE(finished);
}

} // namespace
