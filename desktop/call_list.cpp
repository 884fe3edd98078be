// A virtual list view: the rows are the view's own, the list asks for the
// cells it shows, so that 100 000 calls fill at once.
#include "call_list.h"

#include "font_metrics.h"
#include "resource_ids.h"
#include "resource_text.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// Shows the calls in a list view that stores no text of its own. fill_call_list notes the caller's
// vectors, adjusts the optional columns and sets the number of items; on_call_list_notify then
// supplies cells, colours and sorting from them. Sorting rearranges order and leaves the rows
// alone, so a list position must go through order before it is used on the rows, as selected_call
// does. The state is shared by the whole file and serves one filled list at a time, and the
// vectors must outlive their display.
const std::vector<CallRow>* shownRows = nullptr;
const std::vector<std::string>* shownWhy = nullptr;   // the findings column's cells, when it is shown
const std::vector<bool>* shownWhyNote = nullptr;       // which of them name a note
bool fileShown = false;           // the calls of several files: a File column first, as `qd -calls` has it
std::vector<std::size_t> order;   // shown position -> index into rows
// The list column as shown, File column included; -1 while the rows stand in their given order.
int sortedColumn = -1;
bool descending = false;

int average_char_width(HWND list)
{
    TEXTMETRICA metrics;
    control_font_metrics(list, metrics);
    // The fallback of 8 keeps columns from getting width 0 if the font gives no usable measure.
    return metrics.tmAveCharWidth > 0 ? static_cast<int>(metrics.tmAveCharWidth) : 8;
}

// The column's order: numbers as numbers, the rest by their text.
bool before(const CallRow& a, const CallRow& b, CallColumn column)
{
    switch (column) {
    case CallColumn::Report:
        return a.report < b.report;
    case CallColumn::Line:
        return a.line < b.line;
    default: {
        // Each text has a room of its own, as both must exist while they are compared.
        CallCellText roomA, roomB;
        return call_cell(a, column, roomA) < call_cell(b, column, roomB);
    }
    }
}

// The findings column stands after the call-table columns.
constexpr int WhyWidth = 60;   // characters; a longer finding is cut at the edge

// The sizes must agree because an index into the rows is also used on shownWhy.
bool why_shown() { return shownWhy && shownRows && shownWhy->size() == shownRows->size(); }

// The place the findings column has or would have; it moves by one with fileShown.
std::size_t why_column() { return CallColumns.size() + (fileShown ? 1 : 0); }

// What a column of the list shows.
enum class Shown { None, File, Call, Why };
struct ListColumn {
    Shown shown = Shown::None;
    CallColumn column = CallColumn::Report;   // of Shown::Call
};

// Translates a list position into its meaning. With the File column shown, 0 is File, and at--
// turns 1 into 0, the first call column; without it the test stops at fileShown and at stays as it
// is. A position outside the columns gives None.
ListColumn list_column(int index)
{
    if (index < 0)
        return {};
    auto at = static_cast<std::size_t>(index);
    if (fileShown && at-- == 0)
        return {Shown::File};
    if (at < CallColumns.size())
        return {Shown::Call, CallColumns[at].column};
    if (at == CallColumns.size() && why_shown())
        return {Shown::Why};
    return {};
}

void sort_by(int column)
{
    const ListColumn by = list_column(column);
    if (!shownRows || by.shown == Shown::None)
        return;
    // A second click on the same column turns the order round, and another column starts
    // ascending.
    descending = column == sortedColumn ? !descending : false;
    sortedColumn = column;
    const auto earlier = [&](std::size_t a, std::size_t b) {
        switch (by.shown) {
        case Shown::Why: return (*shownWhy)[a] < (*shownWhy)[b];
        case Shown::File: return (*shownRows)[a].file < (*shownRows)[b].file;
        default: return before((*shownRows)[a], (*shownRows)[b], by.column);
        }
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return descending ? earlier(b, a) : earlier(a, b); });
}

// Adds or removes the File column in front, as the rows' files ask; the
// findings column is taken out first and put back after.
void show_file_column(HWND list, bool show)
{
    if (show == fileShown)
        return;
    // Set before the columns change; why_column() counts with it from here on, which is why the
    // findings column must be out of the list by now.
    fileShown = show;
    if (!show) {
        ListView_DeleteColumn(list, 0);
        return;
    }
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = average_char_width(list) * static_cast<int>(CallFileWidth + 1);
    // A copy because pszText wants a writable, zero-terminated string.
    std::string title(CallFileTitle);
    column.pszText = title.data();
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

// Adds or removes the findings column as why asks.
void show_why_column(HWND list, bool show)
{
    HWND header = ListView_GetHeader(list);
    const std::size_t at = why_column();
    // Asks the control itself whether the column exists: the header has more columns than the
    // findings column's position just when it is there.
    const bool there = header && static_cast<std::size_t>(Header_GetItemCount(header)) > at;
    if (show == there)
        return;
    if (!show) {
        ListView_DeleteColumn(list, static_cast<int>(at));
        return;
    }
    ResourceText title(IDS_WHY_COLUMN);
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = average_char_width(list) * WhyWidth;
    column.pszText = const_cast<char*>(title.c_str());
    SendMessageA(list, LVM_INSERTCOLUMNA, at, reinterpret_cast<LPARAM>(&column));
}

} // namespace

HWND create_call_list(HWND parent, int id)
{
    const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // LVS_OWNERDATA makes the list ask for its texts through LVN_GETDISPINFOA. It is created
    // hidden and without a size, so the parent has to place and show it.
    HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                                WS_CHILD | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA,
                                0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
    if (!list)
        return nullptr;
    // The font comes first, as the column widths below are measured in its characters.
    SendMessageA(list, WM_SETFONT, static_cast<WPARAM>(SendMessageA(parent, WM_GETFONT, 0, 0)), FALSE);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    const int charWidth = average_char_width(list);
    for (std::size_t i = 0; i < CallColumns.size(); ++i) {
        const CallColumnFormat& format = CallColumns[i];
        std::string title(format.title);
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = format.rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
        // A format width of 0 counts as 10 characters, and one more is added as room: 11 average
        // characters in that case.
        column.cx = charWidth * static_cast<int>((format.width ? format.width : 10) + 1);
        column.pszText = title.data();
        SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
    return list;
}

void fill_call_list(HWND list, const std::vector<CallRow>* rows, const std::vector<std::string>* why,
                    const std::vector<bool>* whyNote, bool files)
{
    // Taken out while fileShown and the old vectors still describe the list, because its position
    // is computed from them.
    show_why_column(list, false);
    show_file_column(list, files && rows);
    shownRows = rows;
    shownWhy = why;
    shownWhyNote = whyNote;
    // Has to follow the assignments above, as why_shown() reads the new vectors.
    show_why_column(list, why_shown());
    order.resize(rows ? rows->size() : 0);
    // Starts in the order of the rows; the sorted column is forgotten too, as its number may now
    // mean another column.
    std::iota(order.begin(), order.end(), std::size_t{0});
    sortedColumn = -1;
    descending = false;
    // The count alone fills the list; null rows give 0 and so empty it.
    ListView_SetItemCountEx(list, static_cast<int>(order.size()), 0);
    if (!order.empty()) {
        ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list, 0, FALSE);
    }
    InvalidateRect(list, nullptr, TRUE);
}

// Returns an index into the rows, not the position in the list, or -1 when nothing is selected.
int selected_call(HWND list)
{
    const int item = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (item < 0 || static_cast<std::size_t>(item) >= order.size())
        return -1;
    return static_cast<int>(order[static_cast<std::size_t>(item)]);
}

// Returns true when the notification was dealt with; result is then the value the window should
// answer it with.
bool on_call_list_notify(const NMHDR* header, LRESULT& result)
{
    result = 0;
    if (header->code == LVN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
        LVITEMA& item = info->item;
        const ListColumn column = list_column(item.iSubItem);
        // An item or column out of range counts as handled but leaves the buffer alone. Beyond
        // this test the buffer has space for at least the closing zero.
        if (!(item.mask & LVIF_TEXT) || !shownRows || item.iItem < 0 ||
            static_cast<std::size_t>(item.iItem) >= order.size() || column.shown == Shown::None ||
            item.cchTextMax <= 0)
            return true;
        const std::size_t call = order[static_cast<std::size_t>(item.iItem)];
        const CallRow& row = (*shownRows)[call];
        // Declared outside the expression because cell may point into it until the copy is made.
        CallCellText room;
        const std::string_view cell = column.shown == Shown::Why    ? std::string_view((*shownWhy)[call])
                                      : column.shown == Shown::File ? std::string_view(row.file)
                                                                    : call_cell(row, column.column, room);
        // cchTextMax includes the closing zero, so a buffer of 260 takes at most 259 bytes of the
        // cell.
        const std::size_t length = std::min(cell.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        std::memcpy(item.pszText, cell.data(), length);
        item.pszText[length] = '\0';
        return true;
    }
    if (header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
        // A call whose heaviest finding is a note has nothing wrong: its Why
        // cell stands back in gray, so that failures and warnings stand out.
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header));
        switch (draw->nmcd.dwDrawStage) {
        // Drawing item by item is asked for only while the findings column is shown, as no other
        // column changes its colour.
        case CDDS_PREPAINT: result = why_shown() ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT; return true;
        case CDDS_ITEMPREPAINT: result = CDRF_NOTIFYSUBITEMDRAW; return true;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const auto item = static_cast<std::size_t>(draw->nmcd.dwItemSpec);
            const bool note = why_shown() && shownWhyNote && shownWhyNote->size() == shownWhy->size() &&
                              list_column(draw->iSubItem).shown == Shown::Why && item < order.size() &&
                              (*shownWhyNote)[order[item]];
            // Set for every cell, not just for notes, since a colour given to one cell stays in
            // force for the following cells of the row.
            draw->clrText = GetSysColor(note ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
            result = CDRF_NEWFONT;
            return true;
        }
        default: return true;
        }
    }
    if (header->code == LVN_COLUMNCLICK) {
        // Read before sorting, while order still matches what the list shows.
        const int selected = selected_call(header->hwndFrom);
        sort_by(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
        // The selection stays with its call.
        const auto at = std::find(order.begin(), order.end(), static_cast<std::size_t>(selected));
        // Without a selection, -1 becomes a huge index that is not found, and the selection stays
        // empty.
        if (selected >= 0 && at != order.end()) {
            const int item = static_cast<int>(at - order.begin());
            ListView_SetItemState(header->hwndFrom, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ListView_EnsureVisible(header->hwndFrom, item, FALSE);
        }
        InvalidateRect(header->hwndFrom, nullptr, TRUE);
        return true;
    }
    return false;
}
