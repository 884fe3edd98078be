// The three server paths of the program; each returns the exit code.
#pragma once

#include <windows.h>

// Writes the registry sets and registers the type library. 0, or the
// failing HRESULT (told in an error box).
int register_server(HINSTANCE instance);
// Removes what register_server wrote. 0, or the HRESULT of what is there
// but could not be removed (told in an error box).
int unregister_server(HINSTANCE instance);
// Serves QDDiag until the idle monitor ends the message loop.
int run_server();

// Title of the registration boxes.
inline constexpr const char* RegistrationBoxTitle = "Corvane Diagnostics";
