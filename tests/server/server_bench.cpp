// Benchmark (prints figures, asserts nothing): the cost of a QDDiag call on
// a typical response against an empty get Prefix round trip from the same
// client, and responses with 100 000 against 10 000 unrecognised keys.
// Run under the Wine rig after #qdw.exe /RegServer:  wine server_bench.exe
#include "com_clients.h"
#include "expected_report.h"

#include <cstdio>
#include <string>

namespace {

double seconds_now()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename Call>
double per_call(int count, Call call)
{
    const double start = seconds_now();
    for (int i = 0; i < count; ++i)
        call();
    return (seconds_now() - start) / count;
}

std::string unrecognised_keys(int count)
{
    std::string response = "DIAG <2A4D3263";
    for (int key = 0; key < count; ++key)
        response += " 7=1";
    response += ">\r\nOK\r\n";
    return response;
}

} // namespace

int main()
{
    CoInitialize(nullptr);
    const ServerProcess server = start_server(server_path());
    IQDDiag* diag = server.process ? create_remote_diag() : nullptr;
    if (!diag) {
        std::printf("cannot reach the server: register it first (#qdw.exe /RegServer)\n");
        return 1;
    }
    constexpr int Calls = 2000;
    const Bstr typical(CompleteResponse);
    const double prefixCall = per_call(Calls, [&] { get_prefix(diag); });
    const double decodeCall = per_call(Calls, [&] { call_qddiag(diag, typical.text); });
    std::printf("get Prefix round trip: %8.1f us\n", prefixCall * 1e6);
    std::printf("QDDiag, typical:       %8.1f us  (%.2f x the round trip)\n", decodeCall * 1e6,
                decodeCall / prefixCall);

    const Bstr small(unrecognised_keys(10000));
    const Bstr large(unrecognised_keys(100000));
    const double smallCall = per_call(5, [&] { call_qddiag(diag, small.text); });
    const double largeCall = per_call(2, [&] { call_qddiag(diag, large.text); });
    std::printf("QDDiag, 10 000 unrecognised keys:  %8.1f ms\n", smallCall * 1e3);
    std::printf("QDDiag, 100 000 unrecognised keys: %8.1f ms  (%.1f x)\n", largeCall * 1e3, largeCall / smallCall);
    diag->Release();
    WaitForSingleObject(server.process, 15000);
    CloseHandle(server.process);
    CoUninitialize();
    return 0;
}
