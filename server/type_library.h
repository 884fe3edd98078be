// The QDWLib type library: registration from the program file, and the
// registered copy's type information that IDispatch answers from.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

// Loads the library from the program file's TYPELIB resource, or from the
// .tlb beside it; loadedFrom receives the path that worked.
HRESULT load_own_type_library(const std::string& modulePath, ITypeLib** library, std::string& loadedFrom);

// RegisterTypeLib, plus the locale-neutral entry that Wine's type-library
// marshaler looks up for cross-process vtable calls.
HRESULT register_type_library(const std::string& modulePath);
// S_OK also when the library is not registered at all.
HRESULT unregister_type_library(const std::string& modulePath);

// The type information of IQDDiag2 (IQDDiag's members and its own) from the
// registered library, loaded on
// first use and kept until release_diag_type_info. Not AddRef'ed.
HRESULT diag_type_info(LCID locale, ITypeInfo** info);
void release_diag_type_info();
