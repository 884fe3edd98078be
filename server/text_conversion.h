// UTF-16 <-> 8-bit text at the automation boundary. The decoder and the line
// prefix work in the system ANSI code page; clients speak BSTR.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstddef>

// A zero-terminated 8-bit text in a block of the process heap, owned here.
class NarrowText {
public:
    NarrowText() = default;
    ~NarrowText();
    NarrowText(const NarrowText&) = delete;
    NarrowText& operator=(const NarrowText&) = delete;

    char* text() const { return block; }
    std::size_t length() const { return size; }
    // Hands the block over; the caller frees it with free_narrow_block.
    char* release();

    friend HRESULT to_narrow(const wchar_t* units, std::size_t count, UINT codePage, NarrowText& out);

private:
    char* block = nullptr;
    std::size_t size = 0;
};

void free_narrow_block(char* block);

// Converts count UTF-16 units (embedded zeros included) into a new block,
// followed by a zero byte. The block first gets one byte per unit plus one;
// a text whose 8-bit form is longer (double-byte code pages) is measured and
// converted whole. E_OUTOFMEMORY when no block can be had.
HRESULT to_narrow(const wchar_t* units, std::size_t count, UINT codePage, NarrowText& out);

// A response string of a script in the system's code page, as the decoder
// reads it.
inline HRESULT narrow_response(BSTR response, NarrowText& out)
{
    return to_narrow(response, SysStringLen(response), CP_ACP, out);
}

// A new BSTR holding the 8-bit text converted to UTF-16; its length counts no
// terminator. nullptr when memory runs out.
BSTR to_bstr(const char* text, std::size_t length, UINT codePage);
