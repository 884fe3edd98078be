#include "switch_characters.h"

// Every absolute path begins with '/', so only '-' begins an option.
const std::string_view SwitchCharacters = "-";
