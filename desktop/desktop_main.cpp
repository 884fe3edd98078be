// Start-up of the desktop program (the window comes next).
#include "desktop_main.h"

int desktop_main(HINSTANCE, HINSTANCE, const char*, int) { return 0; }
