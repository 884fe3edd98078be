#include "switch_characters.h"

// Options begin with '-' or '/', as is usual on this system.
const std::string_view SwitchCharacters = "-/";
