// A text of the program's string table, in room of its own: loading it
// allocates nothing, so that even the memory box can have its caption.
#pragma once

#include <windows.h>

class ResourceText {
public:
    // The string id of the program's own resources (the module the process
    // was started from, which also holds them when a window is made from
    // another module's template); empty when there is none.
    explicit ResourceText(UINT id);
    const char* c_str() const { return text_; }

private:
    char text_[256];
};
