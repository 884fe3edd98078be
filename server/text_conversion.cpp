// Conversions between BSTRs and 8-bit text.
#include "text_conversion.h"

#include <climits>

namespace {

// The bytes are not cleared, so whoever fills the block sets the terminator. nullptr on failure.
char* heap_block(std::size_t bytes) { return static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, bytes)); }

} // namespace

NarrowText::~NarrowText() { free_narrow_block(block); }

char* NarrowText::release()
{
    char* handed = block;
    // Forgetting the block keeps the destructor from freeing what the caller now owns.
    block = nullptr;
    size = 0;
    return handed;
}

void free_narrow_block(char* block)
{
    if (block)
        HeapFree(GetProcessHeap(), 0, block);
}

HRESULT to_narrow(const wchar_t* units, std::size_t count, UINT codePage, NarrowText& out)
{
    // Whatever out held is freed first, so one object can be used again; after a failure below it
    // is left empty.
    free_narrow_block(out.release());
    if (count >= static_cast<std::size_t>(INT_MAX))
        return E_OUTOFMEMORY;
    const int unitCount = static_cast<int>(count);
    std::size_t capacity = count + 1;
    char* block = heap_block(capacity);
    if (!block)
        return E_OUTOFMEMORY;
    int written = 0;
    if (unitCount > 0) {
        // The last byte is held back for the terminator. Three units get 4 bytes; if they convert
        // to 6, this call fails for lack of room and the second block gets 7.
        written = WideCharToMultiByte(codePage, 0, units, unitCount, block, unitCount, nullptr, nullptr);
        if (written == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            // More bytes than units: measure, then convert the whole text.
            const int needed = WideCharToMultiByte(codePage, 0, units, unitCount, nullptr, 0, nullptr, nullptr);
            HeapFree(GetProcessHeap(), 0, block);
            if (needed <= 0 || needed == INT_MAX)
                return E_OUTOFMEMORY;
            capacity = static_cast<std::size_t>(needed) + 1;
            block = heap_block(capacity);
            if (!block)
                return E_OUTOFMEMORY;
            written = WideCharToMultiByte(codePage, 0, units, unitCount, block, needed, nullptr, nullptr);
        }
        if (written == 0) {
            // The error is read before HeapFree, which could replace it.
            const HRESULT failure = HRESULT_FROM_WIN32(GetLastError());
            HeapFree(GetProcessHeap(), 0, block);
            return failure;
        }
    }
    block[written] = '\0';
    out.block = block;
    out.size = static_cast<std::size_t>(written);
    return S_OK;
}

BSTR to_bstr(const char* text, std::size_t length, UINT codePage)
{
    if (length >= static_cast<std::size_t>(INT_MAX))
        return nullptr;
    const int byteCount = static_cast<int>(length);
    // MultiByteToWideChar fails on a count of 0, so empty text skips both calls and yields an
    // empty BSTR, not nullptr.
    const int unitCount = byteCount > 0 ? MultiByteToWideChar(codePage, 0, text, byteCount, nullptr, 0) : 0;
    if (byteCount > 0 && unitCount == 0)
        return nullptr;
    // SysAllocStringLen adds the terminator itself.
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(unitCount));
    if (!result)
        return nullptr;
    if (unitCount > 0)
        MultiByteToWideChar(codePage, 0, text, byteCount, result, unitCount);
    return result;
}
