// Where the settings file lies.
#include "settings_file.h"

#include "module_file.h"

std::string settings_file_of(HINSTANCE instance)
{
    const std::string path = module_path(instance);
    return path.empty() ? std::string() : with_extension(path, ".ini");
}
