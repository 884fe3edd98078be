// The class object of QDDiag: one per server process.
#pragma once

#include <windows.h>
#include <unknwn.h>

// The class object; its reference count does not keep the server alive.
IClassFactory* diag_class_factory();

// CoRegisterClassObject for the local server (multiple use); the result of
// the registration.
HRESULT register_class_object();
void revoke_class_object();
