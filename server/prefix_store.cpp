// Prefix storage shared by all QDDiag instances of the process.
#include "prefix_store.h"

#include "text_conversion.h"

#include <cwchar>
#include <string_view>

namespace {

// All on the server's one apartment thread: no locks.
char* storage = nullptr;   // nullptr: the prefix is the static empty text
std::string_view prefix;   // views storage
long liveInstances = 0;

void adopt(char* block, std::size_t length)
{
    char* old = storage;
    storage = block;
    prefix = block ? std::string_view(block, length) : std::string_view();
    free_narrow_block(old);   // only after nothing points into it any more
}

} // namespace

void prefix_instance_created()
{
    ++liveInstances;
    adopt(nullptr, 0);
}

void prefix_instance_ended()
{
    if (liveInstances > 0 && --liveInstances == 0)
        adopt(nullptr, 0);
}

std::string_view shared_prefix() { return prefix; }

BSTR prefix_as_bstr()
{
    return to_bstr(prefix.data(), prefix.size(), CP_ACP);
}

HRESULT replace_prefix(BSTR value)
{
    // A zero character ends the prefix, as it ends every text the decoder reads.
    const std::size_t units = value ? wcsnlen(value, SysStringLen(value)) : 0;
    NarrowText converted;
    const HRESULT hr = to_narrow(value, units, CP_ACP, converted);
    if (FAILED(hr))
        return hr;
    const std::size_t length = converted.length();
    adopt(converted.release(), length);
    return S_OK;
}
