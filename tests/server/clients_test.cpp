// #qdw.exe serving clients nobody here wrote (Wine's VBScript and JScript
// through cscript) and C++ clients, early- and late-bound; awkward input;
// load; and the end of the server after the last release.
#include "com_clients.h"
#include "detached_process.h"
#include "expected_report.h"
#include "module_file.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class Clients : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(fresh_registration(server_path()));
        server = start_server(server_path());
        ASSERT_NE(server.process, nullptr);
        // Held to the end, so that every client meets this one server.
        warm = create_remote_diag();
        ASSERT_NE(warm, nullptr);
    }
    static void TearDownTestSuite()
    {
        if (warm)
            warm->Release();
        if (server.process) {
            WaitForSingleObject(server.process, 15000);
            CloseHandle(server.process);
        }
    }
    static ServerProcess server;
    static IQDDiag* warm;
};

ServerProcess Clients::server;
IQDDiag* Clients::warm = nullptr;

// The blocks of a script's output: the text after each "=== name" line.
std::map<std::string, std::string> blocks_of(const std::string& output)
{
    std::map<std::string, std::string> blocks;
    const std::string mark = "=== ";
    std::size_t at = output.rfind(mark, 0) == 0 ? 0 : output.find("\r\n" + mark);
    while (at != std::string::npos) {
        const std::size_t nameStart = output.find(mark, at) + mark.size();
        const std::size_t nameEnd = output.find("\r\n", nameStart);
        if (nameEnd == std::string::npos) {
            blocks[output.substr(nameStart)] = "";
            break;
        }
        const std::size_t next = output.find("\r\n" + mark, nameEnd);
        const std::size_t bodyEnd = next == std::string::npos ? output.size() : next + 2;
        blocks[output.substr(nameStart, nameEnd - nameStart)] = output.substr(nameEnd + 2, bodyEnd - nameEnd - 2);
        at = next;
    }
    return blocks;
}

void check_script(const char* script)
{
    const CapturedRun run = run_captured("C:\\windows\\system32\\cscript.exe //nologo \"" + own_folder() + script + "\"");
    ASSERT_TRUE(run.ok) << script;
    EXPECT_EQ(run.exitCode, 0u);
    std::map<std::string, std::string> blocks = blocks_of(run.output);
    ASSERT_EQ(blocks.count("end"), 1u) << "the script stopped early:\n" << run.output;
    // Echo ends each value with a line end of its own.
    const std::map<std::string, std::string> expected = {
        {"empty-prefix", "[]\r\n"},
        {"complete", expected_report("", CompleteRows) + "\r\n"},
        {"prefix-after-new-instance", "[]\r\n"},
        {"prefix", "[> ]\r\n"},
        {"stamped", expected_report("> ", CompleteRows) + "\r\n"},
        {"no-marker", expected_report("> ", NoMarkerRows) + "\r\n"},
        {"empty", expected_report("> ", NoMarkerRows) + "\r\n"},
        {"end", ""},
    };
    EXPECT_EQ(blocks, expected) << run.output;
}

TEST_F(Clients, VBScript) { check_script("clients.vbs"); }

TEST_F(Clients, JScript) { check_script("clients.js"); }

TEST_F(Clients, EarlyBound)
{
    IQDDiag* diag = create_remote_diag();
    ASSERT_NE(diag, nullptr);
    EXPECT_EQ(get_prefix(diag).text, "");
    Bstr complete(CompleteResponse);
    CallResult result = call_qddiag(diag, complete.text);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.text, expected_report("", CompleteRows));
    Bstr prefix("> ");
    EXPECT_EQ(diag->put_Prefix(prefix.text), S_OK);
    result = get_prefix(diag);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.text, "> ");
    Bstr noMarker("NO CARRIER\r\n");
    result = call_qddiag(diag, noMarker.text);
    EXPECT_EQ(result.hr, S_FALSE);   // 1 reaches an early-bound client
    EXPECT_EQ(result.text, expected_report("> ", NoMarkerRows));
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(diag->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    UINT count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    dispatch->Release();
    diag->Release();
}

TEST_F(Clients, LateBound)
{
    IDispatch* object = nullptr;
    ASSERT_EQ(create_remote(IID_IDispatch, &object), S_OK);
    Bstr prefix("x ");
    EXPECT_EQ(dispatch_put(object, L"Prefix", prefix.text), S_OK);
    CallResult result = dispatch_get(object, L"Prefix", nullptr, false);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.text, "x ");
    Bstr stamped(StampedResponse);
    result = dispatch_get(object, L"QDDiag", stamped.text, true);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.text, expected_report("x ", CompleteRows));
    Bstr noMarker("");
    result = dispatch_get(object, L"QDDiag", noMarker.text, true);
    EXPECT_TRUE(SUCCEEDED(result.hr));
    EXPECT_EQ(result.text, expected_report("x ", NoMarkerRows));
    EXPECT_EQ(dispatch_get(object, L"NoSuchMember", nullptr, false).hr, DISP_E_UNKNOWNNAME);
    object->Release();
}

TEST_F(Clients, AwkwardInput)
{
    IQDDiag* diag = create_remote_diag();
    ASSERT_NE(diag, nullptr);
    CallResult result = call_qddiag(diag, nullptr);
    EXPECT_EQ(result.hr, S_FALSE);
    EXPECT_EQ(result.text, expected_report("", NoMarkerRows));

    Bstr surrogates(std::wstring{wchar_t(0xDC00), L'D', L'I', L'A', L'G', L' ', wchar_t(0xD800)});
    result = call_qddiag(diag, surrogates.text);
    EXPECT_EQ(result.hr, S_FALSE);
    EXPECT_EQ(result.text, expected_report("", NoMarkerRows));

    Bstr withZero(std::wstring(L"DIAG <2A4D3263 0=10>\0DIAG <2A4D3263 1=0>", 40));
    result = call_qddiag(diag, withZero.text);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.text, expected_report("", {"Diag Command Specification rev.: 1.0"}));

    // 50 MB of log noise before the answer.
    std::wstring huge(50u * 1024 * 1024, L'.');
    for (std::size_t line = 80; line < huge.size(); line += 80)
        huge[line] = L'\n';
    huge += widen(CompleteResponse);
    Bstr hugeResponse(huge);
    huge = {};
    result = call_qddiag(diag, hugeResponse.text);
    EXPECT_TRUE(result.hr == S_OK || result.hr == E_OUTOFMEMORY) << std::hex << result.hr;
    if (result.hr == S_OK) {
        EXPECT_EQ(result.text, expected_report("", CompleteRows));
    }

    const std::string longPrefix(10000, 'q');
    Bstr prefix(longPrefix);
    EXPECT_EQ(diag->put_Prefix(prefix.text), S_OK);
    EXPECT_EQ(get_prefix(diag).text, longPrefix);
    Bstr complete(CompleteResponse);
    result = call_qddiag(diag, complete.text);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.text, expected_report(longPrefix, CompleteRows));
    diag->Release();
}

DWORD start_load_client(int cycles, HANDLE& process)
{
    PROCESS_INFORMATION created;
    if (!start_detached("\"" + module_path(nullptr) + "\" --load-client " + std::to_string(cycles), created))
        return 0;
    CloseHandle(created.hThread);
    process = created.hProcess;
    return created.dwProcessId;
}

// Every call right, whether from one client or from several at once; the
// server's memory flat under calls. Creating and releasing objects costs
// Wine's COM about 1-2 KB of the server's memory per object, which it never
// gives back (our own part of a cycle is flat: see the in-process
// DiagObject.CyclesLeaveNoMemoryBehind); that is printed and only bounded.
TEST_F(Clients, Load)
{
    constexpr int Cycles = 1000;
    constexpr int ClientCount = 4;
    const ULONGLONG start = GetTickCount64();
    // Warm-up first, so that what the first calls set up once is not counted.
    ASSERT_EQ(run_load_client(100), 0);
    const SIZE_T warmedUp = settled_private_bytes(server.process);
    ASSERT_GT(warmedUp, 0u);
    EXPECT_EQ(run_load_client(Cycles), 0);
    const SIZE_T afterOne = settled_private_bytes(server.process);
    const ULONGLONG oneClientDone = GetTickCount64();

    // Twice: the first round also pays for what the server sets up once per
    // client connection.
    SIZE_T afterRound[2] = {};
    for (SIZE_T& roundEnd : afterRound) {
        HANDLE clients[ClientCount] = {};
        for (HANDLE& client : clients)
            ASSERT_NE(start_load_client(Cycles / ClientCount, client), 0u);
        EXPECT_EQ(WaitForMultipleObjects(ClientCount, clients, TRUE, 300000), WAIT_OBJECT_0);
        for (HANDLE client : clients) {
            DWORD exitCode = 1;
            GetExitCodeProcess(client, &exitCode);
            EXPECT_EQ(exitCode, 0u) << "a load client saw a wrong report";
            CloseHandle(client);
        }
        roundEnd = settled_private_bytes(server.process);
    }
    const SIZE_T afterMany = afterRound[1];
    const ULONGLONG manyClientsDone = GetTickCount64();

    const Bstr response(CompleteResponse);
    const std::string expected = expected_report("", CompleteRows);
    int wrongCalls = 0;
    for (int call = 0; call < Cycles; ++call)
        wrongCalls += call_qddiag(warm, response.text).text == expected ? 0 : 1;
    EXPECT_EQ(wrongCalls, 0);
    const SIZE_T afterCalls = settled_private_bytes(server.process);
    const ULONGLONG callsDone = GetTickCount64();

    std::printf("one client, %d cycles: %llu ms, server private bytes %lu -> %lu (%ld per cycle)\n", Cycles,
                oneClientDone - start, static_cast<unsigned long>(warmedUp), static_cast<unsigned long>(afterOne),
                static_cast<long>(afterOne - warmedUp) / Cycles);
    std::printf("%d clients at once, %d cycles each, twice: %llu ms, server private bytes -> %lu -> %lu\n",
                ClientCount, Cycles / ClientCount, manyClientsDone - oneClientDone,
                static_cast<unsigned long>(afterRound[0]), static_cast<unsigned long>(afterRound[1]));
    std::printf("%d calls on one instance: %llu ms, server private bytes -> %lu\n", Cycles,
                callsDone - manyClientsDone, static_cast<unsigned long>(afterCalls));
    // A leaked report would be some 3 KB a call (3 MB in all); the margin only
    // absorbs the heap taking one more block of its own now and then.
    EXPECT_LT(afterCalls, afterMany + 512 * 1024) << "the server's memory grows with the calls";
    EXPECT_LT(afterOne, warmedUp + 4 * 1024 * Cycles) << "more than Wine's share per created object";
    EXPECT_LT(afterRound[1], afterRound[0] + 4 * 1024 * Cycles) << "more than Wine's share per created object";
}

// Last in this suite: once the warm instance goes, the server ends after
// the idle time and the pause.
TEST_F(Clients, ServerEndsAfterTheLastRelease)
{
    ASSERT_EQ(WaitForSingleObject(server.process, 0), WAIT_TIMEOUT);
    warm->Release();
    warm = nullptr;
    const ULONGLONG released = GetTickCount64();
    ASSERT_EQ(WaitForSingleObject(server.process, 15000), WAIT_OBJECT_0);
    const ULONGLONG elapsed = GetTickCount64() - released;
    std::printf("server ended %llu ms after the last release\n", elapsed);
    EXPECT_GE(elapsed, 5800u);
    EXPECT_LE(elapsed, 8000u);
    DWORD exitCode = 1;
    GetExitCodeProcess(server.process, &exitCode);
    EXPECT_EQ(exitCode, 0u);
}
}
