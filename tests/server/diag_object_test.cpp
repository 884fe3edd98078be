// The class object and QDDiag instances, driven in-process through their
// vtables.
#include "bstr.h"
#include "expected_report.h"
#include "import_replacement.h"
#include "in_process_instance.h"
#include "qdw_server.h"
#include "server_module.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

IQDDiag* new_instance() { return in_process_instance<IQDDiag>(IID_IQDDiag); }

struct DecodeResult {
    HRESULT hr;
    std::string report;
};

// Calls through the vtable and copies the report out before the local Bstr frees it, so callers
// have nothing to release.
DecodeResult decode(IQDDiag* diag, BSTR response)
{
    Bstr report;
    const HRESULT hr = diag->get_QDDiag(response, &report.text);
    return {hr, report.str()};
}

// The prefix an instance gives back, and that its report of the worked
// example carries.
void expect_prefix(IQDDiag* diag, const std::string& prefix)
{
    Bstr read;
    // A failed ASSERT leaves only this helper, not the test that called it, which is why callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(diag->get_Prefix(&read.text), S_OK);
    EXPECT_EQ(read.str(), prefix);
    Bstr response(CompleteResponse);
    EXPECT_EQ(decode(diag, response.text).report, expected_report(prefix, CompleteRows));
}

TEST(DiagObject, ReportsWithAndWithoutMarker)
{
    IQDDiag* diag = new_instance();
    ASSERT_NE(diag, nullptr);
    struct Case {
        std::string_view response;
        HRESULT hr;
        ReportRows rows;
    };
    // S_FALSE stands for a response without a marker. The last case has a marker with an unknown
    // key, so it still returns S_OK and reports the key in a row of its own.
    const Case cases[] = {
        {CompleteResponse, S_OK, CompleteRows},
        {StampedResponse, S_OK, CompleteRows},
        {"", S_FALSE, NoMarkerRows},
        {"NO CARRIER\r\nOK\r\n", S_FALSE, NoMarkerRows},
        {"DIAG <2A4D3263 7=1>", S_OK, {"unrecognized key 7!"}},
    };
    for (const Case& c : cases) {
        Bstr response(c.response);
        const DecodeResult result = decode(diag, response.text);
        EXPECT_EQ(result.hr, c.hr) << c.response;
        EXPECT_EQ(result.report, expected_report("", c.rows)) << c.response;
    }
    // A null BSTR is by convention the same as an empty one, so it must give the report of the ""
    // case.
    EXPECT_EQ(decode(diag, nullptr).report, expected_report("", NoMarkerRows));
    EXPECT_EQ(decode(diag, nullptr).hr, S_FALSE);
    // A zero result shows that none of the calls above left a reference behind.
    EXPECT_EQ(diag->Release(), 0u);
}

TEST(DiagObject, PrefixIsUsedExactlyAndSharedByAllInstances)
{
    IQDDiag* first = new_instance();
    Bstr prefix("> ");
    ASSERT_EQ(first->put_Prefix(prefix.text), S_OK);
    ASSERT_NO_FATAL_FAILURE(expect_prefix(first, "> "));

    // A new instance resets the prefix for every instance alive.
    IQDDiag* second = new_instance();
    // Read through the first instance, although it was the creation of the second that cleared the
    // prefix.
    Bstr afterCreate;
    ASSERT_EQ(first->get_Prefix(&afterCreate.text), S_OK);
    EXPECT_EQ(afterCreate.str(), "");

    // Set through one, seen by the other; still valid after the setter ends.
    Bstr shared("x ");
    ASSERT_EQ(first->put_Prefix(shared.text), S_OK);
    // The instance that set the prefix is destroyed here, so the check through the second one
    // fails if the text belonged to its setter.
    EXPECT_EQ(first->Release(), 0u);
    ASSERT_NO_FATAL_FAILURE(expect_prefix(second, "x "));

    // Null clears the prefix and is accepted as a valid value, not refused as a bad pointer.
    ASSERT_EQ(second->put_Prefix(nullptr), S_OK);
    Bstr cleared;
    ASSERT_EQ(second->get_Prefix(&cleared.text), S_OK);
    EXPECT_EQ(SysStringLen(cleared.text), 0u);
    EXPECT_EQ(second->Release(), 0u);
}

// A zero character ends the prefix: the text before it is the prefix in
// force, get Prefix gives that, and no report line carries a zero byte.
TEST(DiagObject, PrefixEndsAtAZeroCharacter)
{
    IQDDiag* diag = new_instance();
    // The lengths are given explicitly because a plain literal would stop at its first zero. In
    // the first case 5 units go in and "ab" comes back.
    const struct { std::wstring value; std::string prefix; } cases[] = {
        {std::wstring(L"ab\0cd", 5), "ab"},
        {std::wstring(L"\0x", 2), ""},
        {std::wstring(L"> ", 2), "> "},
    };
    Bstr response(CompleteResponse);
    for (const auto& c : cases) {
        Bstr value(c.value);
        ASSERT_EQ(diag->put_Prefix(value.text), S_OK);
        Bstr read;
        ASSERT_EQ(diag->get_Prefix(&read.text), S_OK);
        // Checks the length in the BSTR's own header: for "ab\0cd" it has to be 2, so the tail is
        // really gone and not just hidden behind the zero.
        EXPECT_EQ(SysStringLen(read.text), c.prefix.size()) << c.prefix;
        EXPECT_EQ(read.str(), c.prefix);
        const std::string report = decode(diag, response.text).report;
        EXPECT_EQ(report, expected_report(c.prefix, CompleteRows)) << c.prefix;
        EXPECT_EQ(report.find('\0'), std::string::npos) << c.prefix;
    }
    EXPECT_EQ(diag->Release(), 0u);
}

// A prefix whose text gets no memory fails with E_OUTOFMEMORY and the prefix
// in force stays; a response too long to convert fails the same way.
LPVOID WINAPI failing_heap_alloc(HANDLE, DWORD, SIZE_T) { return nullptr; }

TEST(DiagObject, FailedPrefixReplacementKeepsTheOldPrefix)
{
    IQDDiag* diag = new_instance();
    Bstr prefix("> ");
    ASSERT_EQ(diag->put_Prefix(prefix.text), S_OK);
    {
        // No block for the new prefix's 8-bit text.
        ImportReplacement heap("kernel32.dll", "HeapAlloc", reinterpret_cast<void*>(failing_heap_alloc));
        ASSERT_TRUE(heap.active());
        Bstr replacement("x ");
        EXPECT_EQ(diag->put_Prefix(replacement.text), E_OUTOFMEMORY);
    }
    // Both the getter and the report must still show "> "; an implementation that dropped the old
    // text before it had the new one would fail here.
    ASSERT_NO_FATAL_FAILURE(expect_prefix(diag, "> "));
    TooLongBstr tooLong;
    Bstr report;
    EXPECT_EQ(diag->get_QDDiag(tooLong.text, &report.text), E_OUTOFMEMORY);
    // A failed call must leave no string in the out parameter.
    EXPECT_EQ(report.text, nullptr);
    EXPECT_EQ(diag->Release(), 0u);
}

TEST(DiagObject, AwkwardInput)
{
    IQDDiag* diag = new_instance();
    // Embedded zeros: the decoder sees the text up to the first one.
    Bstr withZero(std::wstring(L"DIAG <2A4D3263 0=10>\0DIAG <2A4D3263 1=0>", 40));
    // The 40 units are 20 for the first marker, the zero, and 19 for the second. A row for key 1
    // would mean that the text after the zero had been read.
    EXPECT_EQ(decode(diag, withZero.text).report, expected_report("", {"Diag Command Specification rev.: 1.0"}));
    // Here the only marker lies behind the zero, so the response counts as having none.
    Bstr markerAfterZero(std::wstring(L"x\0DIAG <2A4D3263 0=10>", 22));
    EXPECT_EQ(decode(diag, markerAfterZero.text).hr, S_FALSE);
    // Lone surrogates are ordinary characters of no class.
    Bstr surrogates(std::wstring{wchar_t(0xD800), L'D', L'I', L'A', L'G', wchar_t(0xDFFF)});
    EXPECT_EQ(decode(diag, surrogates.text).report, expected_report("", NoMarkerRows));
    // A prefix of 10 000 characters on every line.
    const std::string longPrefix(10000, 'p');
    // Set after the checks above, which expect reports without a prefix.
    Bstr prefix(longPrefix);
    ASSERT_EQ(diag->put_Prefix(prefix.text), S_OK);
    Bstr response(CompleteResponse);
    const DecodeResult result = decode(diag, response.text);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.report, expected_report(longPrefix, CompleteRows));
    // The response is valid, so the missing out pointer alone causes the error.
    EXPECT_EQ(diag->get_QDDiag(response.text, nullptr), E_POINTER);
    EXPECT_EQ(diag->Release(), 0u);
}

TEST(DiagObject, InterfacesAndIdentity)
{
    IQDDiag* diag = new_instance();
    ASSERT_NO_FATAL_FAILURE(expect_one_object(diag, {IID_IUnknown, IID_IDispatch}));
    // Starts as a non-null dummy so that the check for null below proves that a failed
    // QueryInterface clears the pointer.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(diag->QueryInterface(IID_ISupportErrorInfo, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    UINT count = 0;
    EXPECT_EQ(diag->GetTypeInfoCount(&count), S_OK);
    // One is IDispatch's way of saying that the object offers type information.
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(diag->GetTypeInfo(0, 0, nullptr), E_POINTER);
    EXPECT_EQ(diag->Release(), 0u);
}

// An outer object that counts what the inner one hands to it.
struct Outer final : IUnknown {
    // The inner object's own IUnknown, filled in by CreateInstance. It controls the inner object's
    // lifetime, apart from the count kept here.
    IUnknown* inner = nullptr;
    // Starts at 1 for the test itself, which holds the object on its stack; Release therefore only
    // counts and deletes nothing.
    ULONG references = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = this;
            // Identity requests are answered here and not passed on, so the aggregate has a single
            // IUnknown, the outer one.
            AddRef();
            return S_OK;
        }
        // The inner object answers for its own interfaces, and its AddRef for them is expected to
        // arrive back at this object.
        return inner->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

TEST(ClassObject, CreateInstanceRules)
{
    IClassFactory* factory = diag_class_factory();
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IQDDiag, nullptr), E_POINTER);
    Outer outer;
    void* out = reinterpret_cast<void*>(1);
    // COM lets an outer object ask for nothing but IUnknown at creation, so IID_IQDDiag together
    // with an outer object is refused.
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IQDDiag, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<void*>(1);
    // Taken before the call so that an instance built and then found to lack the interface would
    // show up as a difference of one.
    const long before = server_module().lockCount;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(server_module().lockCount, before);   // the failed instance was destroyed again
}

TEST(ClassObject, AggregatedInstanceDelegatesToItsOuterObject)
{
    Outer outer;
    // With IUnknown requested, aggregation is allowed, and the pointer goes straight into
    // outer.inner, which later QueryInterface calls rely on.
    ASSERT_EQ(diag_class_factory()->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    IQDDiag* diag = nullptr;
    ASSERT_EQ(outer.inner->QueryInterface(IID_IQDDiag, reinterpret_cast<void**>(&diag)), S_OK);
    EXPECT_EQ(outer.references, 2u);   // the interface's AddRef went to the outer object
    IUnknown* identity = nullptr;
    // The request travels from the inner interface to the outer object, which returns itself and
    // raises its count from 2 to 3. The two Release calls below bring it back to 1.
    ASSERT_EQ(diag->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
    identity->Release();
    Bstr response(CompleteResponse);
    EXPECT_EQ(decode(diag, response.text).hr, S_OK);
    diag->Release();
    EXPECT_EQ(outer.references, 1u);
    const long before = server_module().lockCount;
    // This reference is the inner object's own, so releasing it destroys the instance without
    // touching the outer count, and the module's lock count falls by one.
    EXPECT_EQ(outer.inner->Release(), 0u);
    EXPECT_EQ(server_module().lockCount, before - 1);
}

TEST(ClassObject, LockCountFollowsInstancesAndLocks)
{
    // All checks are relative to this value, so the test doesn't depend on the count being zero
    // when it begins.
    const long start = server_module().lockCount;
    IQDDiag* first = new_instance();
    EXPECT_EQ(server_module().lockCount, start + 1);
    IQDDiag* second = new_instance();
    EXPECT_EQ(server_module().lockCount, start + 2);
    EXPECT_EQ(diag_class_factory()->LockServer(TRUE), S_OK);
    // Instances and explicit locks share one counter: two objects and one lock make start + 3, and
    // after both releases the lock alone keeps it at start + 1.
    EXPECT_EQ(server_module().lockCount, start + 3);
    first->Release();
    second->Release();
    EXPECT_EQ(server_module().lockCount, start + 1);
    EXPECT_EQ(diag_class_factory()->LockServer(FALSE), S_OK);
    EXPECT_EQ(server_module().lockCount, start);
}
}

namespace {

SIZE_T own_private_bytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    // For a process this is the committed private memory, so growth in the heap shows here even
    // when the pages aren't resident.
    return counters.PagefileUsage;
}

// The object's own part of a create/call/release cycle leaves nothing behind.
TEST(DiagObject, CyclesLeaveNoMemoryBehind)
{
    Bstr response(CompleteResponse);
    Bstr prefix("> ");
    auto cycles = [&](int count) {
        for (int cycle = 0; cycle < count; ++cycle) {
            IQDDiag* diag = new_instance();
            // Set anew in each cycle because creating an instance resets the prefix; the
            // replacement of its text is thus part of what is measured.
            diag->put_Prefix(prefix.text);
            // Declared inside the loop so that every report is freed in its own cycle and the test
            // adds no growth itself.
            Bstr report;
            diag->get_QDDiag(response.text, &report.text);
            diag->Release();
        }
    };
    // A first round lets one-time allocations and the heap's own growth happen before the starting
    // value is taken.
    cycles(200);
    const SIZE_T before = own_private_bytes();
    cycles(5000);
    const SIZE_T after = own_private_bytes();
    std::printf("private bytes %lu before, %lu after 5000 cycles\n", static_cast<unsigned long>(before),
                static_cast<unsigned long>(after));
    // The margin of 65536 bytes over 5000 cycles is about 13 bytes a cycle, so a leak of even 16
    // bytes each time (80000 in all) would exceed it.
    EXPECT_LT(after, before + 64 * 1024);
}
}
