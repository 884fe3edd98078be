// The server's life as COM starts it: cold activation of a copy in a folder
// whose name holds a '-', a second instance within the countdown, and the
// end after the last release, timed inside Wine on the server's process.
#include "com_clients.h"
#include "expected_report.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <vector>

namespace {

std::string image_of(HANDLE process)
{
    char path[MAX_PATH * 2] = {};
    DWORD size = sizeof path;
    if (!QueryFullProcessImageNameA(process, 0, path, &size))
        return {};
    return std::string(path, size);
}

// The running processes of this program file (the desktop tests may run
// other copies of #qdw.exe at the same time).
std::vector<DWORD> server_processes(const std::string& program)
{
    char shortForm[MAX_PATH * 2] = {};
    GetShortPathNameA(program.c_str(), shortForm, sizeof shortForm);
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, "#qdw.exe") != 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        const std::string image = image_of(process);
        CloseHandle(process);
        if (lstrcmpiA(image.c_str(), program.c_str()) == 0 || lstrcmpiA(image.c_str(), shortForm) == 0)
            ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

TEST(Lifetime, SecondInstanceKeepsTheServerAndTheLastReleaseEndsIt)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "my-tools-" + std::to_string(GetCurrentProcessId());
    const std::string copy = copy_program(server_path(), folder);
    ASSERT_FALSE(copy.empty());
    ASSERT_TRUE(fresh_registration(copy));
    ASSERT_EQ(server_processes(copy), std::vector<DWORD>{}) << "a server from before is still running";

    // COM starts the copy with -Embedding.
    IQDDiag* first = create_remote_diag();
    ASSERT_NE(first, nullptr);
    const std::vector<DWORD> started = server_processes(copy);
    ASSERT_EQ(started.size(), 1u);
    HANDLE server = OpenProcess(SYNCHRONIZE, FALSE, started.front());
    ASSERT_NE(server, nullptr);

    Bstr complete(CompleteResponse);
    EXPECT_EQ(call_qddiag(first, complete.text).text, expected_report("", CompleteRows));
    first->Release();
    const ULONGLONG firstReleased = GetTickCount64();

    // Three seconds into the countdown the server is still there ...
    EXPECT_EQ(WaitForSingleObject(server, 3000), WAIT_TIMEOUT);
    IQDDiag* second = create_remote_diag();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(server_processes(copy), started) << "the second instance came from another server";
    EXPECT_EQ(call_qddiag(second, complete.text).hr, S_OK);
    second->Release();
    const ULONGLONG secondReleased = GetTickCount64();

    // ... and ends idle time plus pause after the second release.
    ASSERT_EQ(WaitForSingleObject(server, 15000), WAIT_OBJECT_0);
    const ULONGLONG ended = GetTickCount64();
    std::printf("server ended %llu ms after the second release, %llu ms after the first\n", ended - secondReleased,
                ended - firstReleased);
    EXPECT_GE(ended - secondReleased, 5800u);
    EXPECT_LE(ended - secondReleased, 8000u);
    EXPECT_GE(ended - firstReleased, 8800u);
    CloseHandle(server);

    EXPECT_TRUE(fresh_registration(server_path()));
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(folder.c_str());
}
}
