// Files on Windows: opened so that others may read but not write them.
#include "log_file.h"
#include "platform_files.h"

#include <io.h>
#include <share.h>
#include <sys/stat.h>

std::FILE* open_text_file(const char* name) { return _fsopen(name, "rt", _SH_DENYWR); }

FileKind file_kind(std::FILE* stream)
{
    struct _stat info;
    if (_fstat(_fileno(stream), &info) != 0)
        return FileKind::Unknown;
    return (info.st_mode & _S_IFDIR) ? FileKind::Directory
           : (info.st_mode & _S_IFREG) ? FileKind::Regular
                                       : FileKind::Other;
}

bool is_interactive(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }
