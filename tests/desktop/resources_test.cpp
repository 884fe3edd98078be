// The program's resources as the test program carries them (the same
// script): dialog templates, menu, keys, strings, icons and version.
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace {

HMODULE self() { return GetModuleHandleA(nullptr); }

// Reads the fields of a dialog template in order.
class TemplateReader {
public:
    explicit TemplateReader(int id)
    {
        HRSRC found = FindResourceA(self(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));   // RT_DIALOG
        p_ = found ? static_cast<const BYTE*>(LockResource(LoadResource(self(), found))) : nullptr;
    }
    bool found() const { return p_ != nullptr; }
    template <typename T> T get()
    {
        T value;
        std::memcpy(&value, p_, sizeof value);
        p_ += sizeof value;
        return value;
    }
    // A name or an ordinal: "#n" for ordinals.
    std::string name()
    {
        if (get<WORD>() == 0xFFFF)
            return "#" + std::to_string(get<WORD>());
        p_ -= sizeof(WORD);
        return text();
    }
    std::string text()
    {
        std::string out;
        for (WORD c; (c = get<WORD>()) != 0;)
            out += static_cast<char>(c);
        return out;
    }
    void align()
    {
        while (reinterpret_cast<UINT_PTR>(p_) % 4)
            ++p_;
    }

private:
    const BYTE* p_;
};

struct Control {
    DWORD style, exStyle;
    short x, y, cx, cy;
    int id;
    std::string cls, title;
};

TEST(Resources, MainWindowTemplate)
{
    TemplateReader t(IDD_MAIN);
    ASSERT_TRUE(t.found());
    EXPECT_EQ(t.get<WORD>(), 1);        // extended template
    EXPECT_EQ(t.get<WORD>(), 0xFFFF);
    t.get<DWORD>();
    EXPECT_EQ(t.get<DWORD>(), DWORD{WS_EX_ACCEPTFILES});
    EXPECT_EQ(t.get<DWORD>(), DWORD{WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                    WS_MAXIMIZEBOX | DS_CENTER | DS_SETFONT | DS_3DLOOK});
    EXPECT_EQ(t.get<WORD>(), 1);        // controls
    const short frame[4] = {t.get<short>(), t.get<short>(), t.get<short>(), t.get<short>()};
    EXPECT_EQ(std::vector<short>(frame, frame + 4), (std::vector<short>{0, 0, 326, 217}));
    EXPECT_EQ(t.name(), "#101");         // menu
    EXPECT_EQ(t.name(), "");             // default class
    EXPECT_EQ(t.text(), "Qalimo Diagnostics");
    EXPECT_EQ(t.get<WORD>(), 9);         // points
    EXPECT_EQ(t.get<WORD>(), 400);       // weight
    EXPECT_EQ(t.get<BYTE>(), 0);         // italic
    EXPECT_EQ(t.get<BYTE>(), 1);         // character set
    EXPECT_EQ(t.text(), "Courier New");
    t.align();
    t.get<DWORD>();
    const DWORD exStyle = t.get<DWORD>();
    const DWORD style = t.get<DWORD>();
    const short box[4] = {t.get<short>(), t.get<short>(), t.get<short>(), t.get<short>()};
    EXPECT_EQ(t.get<DWORD>(), DWORD{IDC_REPORT_BOX});
    EXPECT_EQ(t.name(), "EDIT");
    EXPECT_EQ(exStyle, DWORD{WS_EX_CLIENTEDGE});
    EXPECT_EQ(style, DWORD{WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL |
                           ES_READONLY});
    EXPECT_EQ(std::vector<short>(box, box + 4), (std::vector<short>{0, 0, 208, 167}));
}

TEST(Resources, AboutBoxTemplate)
{
    TemplateReader t(IDD_ABOUT);
    ASSERT_TRUE(t.found());
    EXPECT_EQ(t.get<DWORD>(), DWORD{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND |
                                    DS_CENTER | DS_SETFONT | DS_3DLOOK});
    EXPECT_EQ(t.get<DWORD>(), 0u);
    const WORD count = t.get<WORD>();
    const short frame[4] = {t.get<short>(), t.get<short>(), t.get<short>(), t.get<short>()};
    EXPECT_EQ(std::vector<short>(frame, frame + 4), (std::vector<short>{0, 0, 317, 78}));
    EXPECT_EQ(t.name(), "");
    EXPECT_EQ(t.name(), "");
    EXPECT_EQ(t.text(), "About");
    EXPECT_EQ(t.get<WORD>(), 8);
    EXPECT_EQ(t.text(), "MS Sans Serif");
    std::vector<Control> controls;
    for (WORD i = 0; i < count; ++i) {
        t.align();
        Control c;
        c.style = t.get<DWORD>();
        c.exStyle = t.get<DWORD>();
        c.x = t.get<short>();
        c.y = t.get<short>();
        c.cx = t.get<short>();
        c.cy = t.get<short>();
        c.id = static_cast<short>(t.get<WORD>());
        c.cls = t.name();
        c.title = t.name();
        t.get<WORD>();
        controls.push_back(c);
    }
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD line = child | SS_LEFTNOWORDWRAP | WS_GROUP;
    const Control expected[] = {
        {child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 133, 57, 50, 14, IDOK, "#128", "OK"},
        {child | SS_ICON | SS_CENTERIMAGE, 0, 7, 21, 21, 20, -1, "STATIC", "#102"},
        {line, 0, 42, 16, 268, 8, IDC_ABOUT_PRODUCT, "STATIC", ""},
        {line, 0, 42, 25, 268, 8, IDC_ABOUT_COPYRIGHT, "STATIC", ""},
        {line, 0, 42, 34, 268, 8, IDC_ABOUT_CONTACT, "STATIC", ""},
    };
    ASSERT_EQ(controls.size(), std::size(expected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        const Control& e = expected[i];
        EXPECT_EQ(c.style, e.style) << "control " << i;
        EXPECT_EQ(c.exStyle, e.exStyle) << "control " << i;
        EXPECT_EQ((std::vector<short>{c.x, c.y, c.cx, c.cy}), (std::vector<short>{e.x, e.y, e.cx, e.cy})) << i;
        EXPECT_EQ(c.id, e.id) << "control " << i;
        EXPECT_EQ(c.cls, e.cls) << "control " << i;
        EXPECT_EQ(c.title, e.title) << "control " << i;
    }
}

TEST(Resources, MenuItemsAndTheirCommands)
{
    HMENU menu = LoadMenuA(self(), MAKEINTRESOURCEA(IDR_MAIN_MENU));
    ASSERT_NE(menu, nullptr);
    auto items = [](HMENU m) {
        std::vector<std::pair<std::string, UINT>> out;
        for (int i = 0; i < GetMenuItemCount(m); ++i) {
            char text[64] = {};
            GetMenuStringA(m, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            out.emplace_back(text, GetMenuItemID(m, i));
        }
        return out;
    };
    const UINT popup = static_cast<UINT>(-1);
    EXPECT_EQ(items(menu), (std::vector<std::pair<std::string, UINT>>{{"&File", popup}, {"&Help", popup}}));
    EXPECT_EQ(items(GetSubMenu(menu, 0)), (std::vector<std::pair<std::string, UINT>>{
                                              {"&Save Report\tCtrl+S", IDM_SAVE_REPORT},
                                              {"&Load Log-file\tCtrl+L", IDM_LOAD_LOG_FILE},
                                              {"", 0},
                                              {"Process Cli&pboard\tCtrl+V", IDM_PROCESS_CLIPBOARD},
                                              {"Clipboard &Viewer\tF3", IDM_CLIPBOARD_VIEWER},
                                              {"", 0},
                                              {"&Close", IDM_CLOSE},
                                          }));
    EXPECT_EQ(items(GetSubMenu(menu, 1)),
              (std::vector<std::pair<std::string, UINT>>{{"&About\tF1", IDM_ABOUT}}));
    DestroyMenu(menu);
}

TEST(Resources, AcceleratorTable)
{
    HACCEL table = LoadAcceleratorsA(self(), MAKEINTRESOURCEA(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    ACCEL keys[16];
    const int count = CopyAcceleratorTableA(table, keys, 16);
    std::vector<std::tuple<int, int, int>> got;
    for (int i = 0; i < count; ++i)
        got.emplace_back(keys[i].fVirt & ~0x80, keys[i].key, keys[i].cmd);   // 0x80 marks the table's end
    const int ctrl = FVIRTKEY | FCONTROL | FNOINVERT;
    const int plain = FVIRTKEY | FNOINVERT;
    EXPECT_EQ(got, (std::vector<std::tuple<int, int, int>>{
                       {ctrl, 'A', IDM_SELECT_ALL},
                       {ctrl, 'L', IDM_LOAD_LOG_FILE},
                       {ctrl, 'S', IDM_SAVE_REPORT},
                       {ctrl, 'V', IDM_PROCESS_CLIPBOARD},
                       {plain, VK_F1, IDM_ABOUT},
                       {plain, VK_F3, IDM_CLIPBOARD_VIEWER},
                       {plain, VK_F5, IDM_PROCESS_CLIPBOARD},
                       {plain | FSHIFT, VK_INSERT, IDM_PROCESS_CLIPBOARD},
                   }));
}

TEST(Resources, StringTable)
{
    const std::pair<UINT, const char*> cases[] = {
        {IDM_CLOSE, "Close program"},
        {IDM_SAVE_REPORT, "Save the decoded report to file..."},
        {IDM_LOAD_LOG_FILE, "Load modem statistics from file and decode..."},
        {IDM_PROCESS_CLIPBOARD, "Decode modem statistics from clipboard"},
        {IDM_ABOUT, "About Qalimo Statistics"},
        {IDM_CLIPBOARD_VIEWER, "Toggle clipboard viewer mode"},
        {IDS_PROGRAM_NAME, "#qdw"},
        {IDM_SELECT_ALL, ""},
    };
    for (const auto& [id, text] : cases) {
        char got[128] = {};
        LoadStringA(self(), id, got, sizeof got);
        EXPECT_STREQ(got, text) << id;
    }
}

TEST(Resources, IconsOfTheirSizeAndColours)
{
    struct Case {
        int id, size;
    } cases[] = {{IDI_CARD, 32}, {IDI_VIEWER_ON, 16}, {IDI_VIEWER_OFF, 16}};
#pragma pack(push, 2)
    struct GroupEntry {
        BYTE width, height, colours, reserved;
        WORD planes, bits;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    for (const Case& c : cases) {
        HRSRC found = FindResourceA(self(), MAKEINTRESOURCEA(c.id), MAKEINTRESOURCEA(14));   // RT_GROUP_ICON
        ASSERT_NE(found, nullptr) << c.id;
        const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(self(), found)));
        WORD count;
        std::memcpy(&count, group + 4, sizeof count);
        ASSERT_EQ(count, 1) << c.id;
        GroupEntry entry;
        std::memcpy(&entry, group + 6, sizeof entry);
        EXPECT_EQ(entry.width, c.size) << c.id;
        EXPECT_EQ(entry.height, c.size) << c.id;
        EXPECT_EQ(entry.colours, 16) << c.id;
        EXPECT_EQ(entry.bits, 4) << c.id;
    }
}

TEST(Resources, VersionResource)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::vector<char> data(GetFileVersionInfoSizeA(path, nullptr));
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, static_cast<DWORD>(data.size()), data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &size));
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04B0);
    const std::pair<const char*, const char*> strings[] = {
        {"FileDescription", "Qalimo Diagnostics"}, {"InternalName", "Qalimo Diagnostics"},
        {"ProductName", "Qalimo Diagnostics"},     {"FileVersion", "1.1.0.1"},
        {"ProductVersion", "1.1.0.1"},             {"OriginalFilename", "#qd.exe"},
        {"LegalCopyright", "Copyright (c) 2026 Qalimo Diagnostics. All rights reserved."},
    };
    for (const auto& [name, text] : strings) {
        char* value = nullptr;
        const std::string query = std::string("\\StringFileInfo\\040904B0\\") + name;
        ASSERT_TRUE(VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &size)) << name;
        EXPECT_STREQ(value, text) << name;
    }
}

} // namespace
