// The Prefix property, which all QDDiag instances of the process share: each
// call gives it to the output it makes. Every instance sees the one prefix;
// it stays valid until the last instance ends, and a failed replacement
// leaves the old one.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string_view>

// A new instance: the prefix becomes the empty text for every instance.
void prefix_instance_created();
// An instance ended; the storage goes with the last one.
void prefix_instance_ended();

// The prefix in force, valid until the next replacement or new instance.
std::string_view shared_prefix();
// The prefix as a new BSTR (the caller's); nullptr when memory runs out.
BSTR prefix_as_bstr();
// Replaces the prefix by the value up to its first zero character (a null
// BSTR is the empty text).
// S_OK, or E_OUTOFMEMORY with the prefix unchanged.
HRESULT replace_prefix(BSTR value);
