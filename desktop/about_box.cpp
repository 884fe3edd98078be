// The About box: product line, copyright and contact.
#include "about_box.h"

#include "banner.h"
#include "product_facts.h"
#include "resource_ids.h"
#include "resource_text.h"

namespace {

constexpr const char* CopyrightLine = QD_COPYRIGHT;

} // namespace

INT_PTR CALLBACK about_dialog_proc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The product line is a whole literal, so it ends in a zero byte.
        SetDlgItemTextA(window, IDC_ABOUT_PRODUCT, banner_lines()[0].data());
        SetDlgItemTextA(window, IDC_ABOUT_COPYRIGHT, CopyrightLine);
        SetDlgItemTextA(window, IDC_ABOUT_CONTACT, ResourceText(IDS_CONTACT).c_str());
        return TRUE;
    }
    case WM_COMMAND:
        if (wParam != IDOK && wParam != IDCANCEL)
            return FALSE;
        [[fallthrough]];
    case WM_CLOSE:
        EndDialog(window, 1);
        return TRUE;
    default:
        return FALSE;
    }
}
