// Files on POSIX systems: no sharing modes, a plain open.
#include "log_file.h"
#include "platform_files.h"

#include <sys/stat.h>
#include <unistd.h>

std::FILE* open_text_file(const char* name) { return std::fopen(name, "rt"); }

FileKind file_kind(std::FILE* stream)
{
    struct stat info;
    // The question goes to the stream's open descriptor, not to a name, so renaming the file
    // meanwhile cannot change the answer. A pipe or terminal gives Other.
    if (fstat(fileno(stream), &info) != 0)
        return FileKind::Unknown;
    return S_ISDIR(info.st_mode) ? FileKind::Directory : S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
}

bool is_interactive(std::FILE* stream) { return isatty(fileno(stream)) != 0; }
