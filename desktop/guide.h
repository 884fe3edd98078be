// The Help menu's guide: the text file that the installer puts beside the
// program, opened by the program the system has for it.
#pragma once

#include <string>
#include <windows.h>

inline constexpr const char* GuideFileName = "guide.txt";

// The guide's full path: the program's folder and GuideFileName.
std::string guide_path();

// Opens the guide; a guide that is missing or cannot be opened gives the
// box "Cannot open guide" with the system's text.
void open_guide(HWND owner);
