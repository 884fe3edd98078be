// The members IQDDiag2 adds, from VBScript, JScript and C++ clients of
// #qdw.exe, against what the native console program writes for the same
// texts (`qd -all`, `qd -all +MDM`, `qd -all -json`, `qd -calls +MDM`, made by
// every_report/native_expectations.sh); IQDDiag2 is the class's default
// interface in a type library one minor version up.
#include "banner.h"
#include "com_clients.h"
#include "expected_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

// Inputs for every client, and those only C++ can hand over whole.
const char* const ScriptInputs[] = {"calls.log",      "v34-timestamped.log", "v90-plain.log", "bad-pairs.log",
                                    "other-stamps.log", "none.log"};
const char* const BinaryInputs[] = {"bytes.log"};

std::string folder() { return own_folder() + "every_report\\"; }

// Binary mode keeps CR, LF and 0x1A bytes as they are. A file that cannot be opened gives an empty
// string and no error, so callers check for emptiness or size where a missing file must not pass
// for an empty one.
std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts a CR before every LF without looking at what stands there already, so the input must have
// bare LFs: "a\n" becomes "a\r\n", but "a\r\n" would become "a\r\r\n".
std::string crlf(const std::string& text)
{
    std::string out;
    // Room for one line end per 16 characters; shorter lines only cost a reallocation.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string banner(const std::string& prefix)
{
    std::string text;
    for (std::string_view line : banner_lines())
        text += prefix + std::string(line) + "\r\n";
    return text;
}

// What the server must answer for input, member by member.
struct Expected {
    std::string all;      // prefix empty
    std::string mdmAll;   // prefix "MDM "
    std::string json;
    std::string mdmCalls;   // `qd -calls` with prefix "MDM "
};

// Reads the four files beside the input: for calls.log these are calls.log.all, calls.log.mdm.all,
// calls.log.json and calls.log.calls. The banner is put in front of the two report texts only. The
// rows in .mdm.all must carry their "MDM " already, since nothing here adds it to them.
Expected expected_for(const std::string& name)
{
    const std::string base = folder() + name;
    return {banner("") + crlf(file_bytes(base + ".all")), banner("MDM ") + crlf(file_bytes(base + ".mdm.all")),
            crlf(file_bytes(base + ".json")), crlf(file_bytes(base + ".calls"))};
}

// The caller owns the reference and must release it. The HRESULT of a failed activation is
// dropped; nullptr is all that tells of it.
IQDDiag2* create_remote_diag2()
{
    IQDDiag2* diag = nullptr;
    return SUCCEEDED(create_remote(IID_IQDDiag2, &diag)) ? diag : nullptr;
}

struct Answer {
    HRESULT hr = E_FAIL;
    std::string text;
    bool null = true;
};

Answer call(IQDDiag2* diag, bool json, BSTR response)
{
    Bstr out;
    Answer answer;
    answer.hr = json ? diag->get_AllReportsJson(response, &out.text) : diag->get_AllReports(response, &out.text);
    answer.null = out.text == nullptr;
    answer.text = out.str();
    return answer;
}

// The expected JSON decides whether a response holds a report: with none, its first line starts
// with a null report. rfind from position 0 matches at the start only. An empty text would count
// as having a report, so a missing expectation file has to be ruled out first.
bool has_report(const Expected& e) { return e.json.rfind("{\"report\":null", 0) != 0; }

class EveryReport : public testing::Test {
protected:
    // Runs once, before the first test of the suite: activation and LoadRegTypeLib both find the
    // server through the registry.
    static void SetUpTestSuite() { ASSERT_TRUE(fresh_registration(server_path())); }
};

// One object answers for all inputs, so the prefix outlives each pass and has to be set anew
// before the calls that depend on it.
TEST_F(EveryReport, EarlyBoundAnswersAsTheConsoleProgram)
{
    IQDDiag2* diag = create_remote_diag2();
    ASSERT_NE(diag, nullptr);
    std::vector<const char*> inputs(std::begin(ScriptInputs), std::end(ScriptInputs));
    inputs.insert(inputs.end(), std::begin(BinaryInputs), std::end(BinaryInputs));
    for (const char* name : inputs) {
        SCOPED_TRACE(name);
        const Expected expected = expected_for(name);
        ASSERT_FALSE(expected.json.empty()) << "no expectations in " << folder();
        Bstr response(file_bytes(folder() + name));
        // The reports, the JSON and the call table must agree on this: S_OK with at least one
        // report, S_FALSE with none, and text in both cases.
        const HRESULT found = has_report(expected) ? S_OK : S_FALSE;
        Bstr empty("");
        // From the second input on, the object still holds "MDM " from the pass before.
        ASSERT_EQ(diag->put_Prefix(empty.text), S_OK);
        Answer text = call(diag, false, response.text);
        EXPECT_EQ(text.hr, found);
        EXPECT_EQ(text.text, expected.all);
        Bstr mdm("MDM ");
        ASSERT_EQ(diag->put_Prefix(mdm.text), S_OK);
        text = call(diag, false, response.text);
        EXPECT_EQ(text.text, expected.mdmAll);
        // No prefix in JSON Lines, whatever the property holds.
        const Answer json = call(diag, true, response.text);
        EXPECT_EQ(json.hr, found);
        EXPECT_EQ(json.text, expected.json);
        // The prefix is still "MDM " here, which is what the .calls file was made with.
        Bstr table;
        EXPECT_EQ(diag->get_CallTable(response.text, &table.text), found);
        EXPECT_EQ(table.str(), expected.mdmCalls);
    }
    // The old interface on the same object, with its old answer.
    IQDDiag* old = nullptr;
    ASSERT_EQ(diag->QueryInterface(IID_IQDDiag, reinterpret_cast<void**>(&old)), S_OK);
    Bstr empty("");
    // Both interfaces share one object and so one prefix; without this the old report would come
    // with the "MDM " of the last pass.
    ASSERT_EQ(old->put_Prefix(empty.text), S_OK);
    Bstr complete(CompleteResponse);
    const CallResult report = call_qddiag(old, complete.text);
    EXPECT_EQ(report.hr, S_OK);
    EXPECT_EQ(report.text, expected_report("", CompleteRows));
    // QueryInterface took a reference of its own, so each pointer is released once.
    old->Release();
    diag->Release();
}

TEST_F(EveryReport, LateBoundFindsTheNewMembersByName)
{
    IDispatch* object = nullptr;
    ASSERT_EQ(create_remote(IID_IDispatch, &object), S_OK);
    const Expected expected = expected_for("calls.log");
    Bstr response(file_bytes(folder() + "calls.log"));
    // No prefix has been set, so this also needs a new object to start with an empty one.
    CallResult result = dispatch_get(object, L"AllReports", response.text, true);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.text, expected.all);
    result = dispatch_get(object, L"AllReportsJson", response.text, true);
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.text, expected.json);
    // The old members keep their ids.
    const std::pair<const wchar_t*, DISPID> ids[] = {
        {L"QDDiag", 1}, {L"Prefix", 2}, {L"AllReports", 3}, {L"AllReportsJson", 4}};
    for (const auto& [name, id] : ids) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        // -1 is DISPID_UNKNOWN, so a lookup that writes nothing cannot pass for one of the ids.
        DISPID got = -1;
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &got), S_OK);
        EXPECT_EQ(got, id);
    }
    object->Release();
}

TEST_F(EveryReport, TypeLibraryNamesIQDDiag2TheDefaultOneMinorVersionUp)
{
    ITypeLib* library = nullptr;
    // Asks for 1.0 and must get 1.1: LoadRegTypeLib accepts a library of the same major version
    // with a higher minor one, which is how clients built for the older library still find it.
    ASSERT_EQ(LoadRegTypeLib(LIBID_QDWLib, 1, 0, 0x409, &library), S_OK);
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->wMajorVerNum, 1);
    EXPECT_EQ(attributes->wMinorVerNum, 1);
    // The attributes belong to the library and must be given back through it, before it is
    // released.
    library->ReleaseTLibAttr(attributes);
    ITypeInfo* coclass = nullptr;
    ASSERT_EQ(library->GetTypeInfoOfGuid(CLSID_QDDiag, &coclass), S_OK);
    // Keyed by name, so the order in which the class lists its interfaces does not matter.
    std::map<std::string, INT> flags;
    for (UINT i = 0; i < 2; ++i) {
        HREFTYPE ref = 0;
        ITypeInfo* implemented = nullptr;
        INT implFlags = 0;
        // The reference has a meaning only within the type info that gave it, so it is resolved
        // through coclass again.
        ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &ref), S_OK);
        ASSERT_EQ(coclass->GetRefTypeInfo(ref, &implemented), S_OK);
        ASSERT_EQ(coclass->GetImplTypeFlags(i, &implFlags), S_OK);
        BSTR name = nullptr;
        // MEMBERID_NIL asks for the name of the interface itself instead of one of its members.
        implemented->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        flags[narrow(name, SysStringLen(name))] = implFlags;
        SysFreeString(name);
        implemented->Release();
    }
    const std::map<std::string, INT> expected = {{"IQDDiag2", IMPLTYPEFLAG_FDEFAULT}, {"IQDDiag", 0}};
    EXPECT_EQ(flags, expected);
    coclass->Release();
    library->Release();
}

// The blocks of a script's output: the text after each "=== name" line.
std::map<std::string, std::string> script_blocks(const std::string& output)
{
    std::map<std::string, std::string> blocks;
    std::string name, body;
    bool inBlock = false;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // A marker closes the block before it and opens the next. Lines ahead of the first marker
        // gather in body too, but are cleared here without being stored.
        if (line.rfind("=== ", 0) == 0) {
            if (inBlock)
                blocks[name] = body;
            name = line.substr(4);
            // getline removes only the LF. The name loses its CR so that it can serve as a key;
            // body lines keep theirs and get the LF back, so line ends are compared as well.
            if (!name.empty() && name.back() == '\r')
                name.pop_back();
            body.clear();
            inBlock = true;
        } else {
            body += line + "\n";
        }
    }
    // No marker follows the last block, so it is stored here.
    if (inBlock)
        blocks[name] = body;
    return blocks;
}

void check_script(const char* script)
{
    const CapturedRun run = run_captured("C:\\windows\\system32\\cscript.exe //nologo \"" + own_folder() + script +
                                         "\" \"" + own_folder() + "every_report\"");
    ASSERT_TRUE(run.ok) << script;
    EXPECT_EQ(run.exitCode, 0u);
    const std::map<std::string, std::string> blocks = script_blocks(run.output);
    ASSERT_EQ(blocks.count("end"), 1u) << "the script stopped early:\n" << run.output;
    // Whole maps are compared, so a missing or surplus block fails just as a wrong text does. Six
    // inputs with four values each, and the empty "end", make 25 blocks.
    std::map<std::string, std::string> expected = {{"end", ""}};
    for (const char* name : ScriptInputs) {
        const Expected e = expected_for(name);
        // Echo ends each value with a line end of its own.
        expected[std::string(name) + " all"] = e.all + "\r\n";
        expected[std::string(name) + " mdm"] = e.mdmAll + "\r\n";
        expected[std::string(name) + " json"] = e.json + "\r\n";
        expected[std::string(name) + " table"] = e.mdmCalls + "\r\n";
    }
    EXPECT_EQ(blocks, expected);
}

TEST_F(EveryReport, VBScript) { check_script("every_reports.vbs"); }

TEST_F(EveryReport, JScript) { check_script("every_reports.js"); }

// A response of 50 MB: 137 216 calls.
TEST_F(EveryReport, FiftyMegabyteResponse)
{
    IQDDiag2* diag = create_remote_diag2();
    ASSERT_NE(diag, nullptr);
    Bstr empty("");
    ASSERT_EQ(diag->put_Prefix(empty.text), S_OK);
    const std::string input = file_bytes(folder() + "big.log");
    // A missing or cut file stops the test here instead of passing as a small input.
    ASSERT_GE(input.size(), 50u * 1000 * 1000);
    Bstr response(input);
    ASSERT_NE(response.text, nullptr);
    const std::string expected = banner("") + crlf(file_bytes(folder() + "big.log.all"));
    Bstr out;
    EXPECT_EQ(diag->get_AllReports(response.text, &out.text), S_OK);
    // Compared in pieces: a narrow copy of the whole would be one more
    // block of that size.
    ASSERT_EQ(SysStringLen(out.text), expected.size());
    // The size of the text stands for "no difference"; substr accepts it as a start and gives an
    // empty string.
    std::size_t firstDifference = expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Through unsigned char, because a signed char would be sign-extended: byte 0xE9 would
        // become 0xFFE9 instead of 0x00E9.
        if (out.text[i] != static_cast<wchar_t>(static_cast<unsigned char>(expected[i]))) {
            firstDifference = i;
            break;
        }
    }
    EXPECT_EQ(firstDifference, expected.size()) << expected.substr(firstDifference, 200);
    diag->Release();
}

} // namespace
