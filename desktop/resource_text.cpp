// Texts from the string table.
#include "resource_text.h"

ResourceText::ResourceText(UINT id)
{
    if (LoadStringA(GetModuleHandleA(nullptr), id, text_, sizeof text_) <= 0)
        text_[0] = '\0';
}
