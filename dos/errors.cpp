// errno, strerror and the DOS error codes behind them. The numbers are the
// ones the C library headers in use define; the texts are the usual ones, so
// that messages read as on the other builds.
#include "errors.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace {

int errorNumber;

struct DosErrorEntry {
    std::uint16_t dos;
    int number;
};

constexpr std::array<DosErrorEntry, 11> DosErrors = {{
    {0x01, EINVAL},   // function number invalid
    {0x02, ENOENT},   // file not found
    {0x03, ENOENT},   // path not found
    {0x04, EMFILE},   // too many open files
    {0x05, EACCES},   // access denied (also a directory opened as a file)
    {0x06, EBADF},    // invalid handle
    {0x0C, EACCES},   // access code invalid
    {0x0F, ENOENT},   // invalid drive
    {0x1D, EIO},      // write fault
    {0x20, EACCES},   // sharing violation
    {0x21, EACCES},   // lock violation
}};

struct ErrorText {
    int number;
    const char* text;
};

constexpr std::array<ErrorText, 9> ErrorTexts = {{
    {ENOENT, "No such file or directory"},
    {EIO, "Input/output error"},
    {EBADF, "Bad file descriptor"},
    {EACCES, "Permission denied"},
    {EISDIR, "Is a directory"},
    {EINVAL, "Invalid argument"},
    {EMFILE, "Too many open files"},
    {ENOSPC, "No space left on device"},
    {0, "Success"},
}};

} // namespace

void set_errno_from_dos(std::uint16_t dosError)
{
    errorNumber = EIO;   // a failure the table does not know is still a failure
    for (const DosErrorEntry& entry : DosErrors)
        if (entry.dos == dosError)
            errorNumber = entry.number;
}

extern "C" int* __errno_location() noexcept { return &errorNumber; }

extern "C" char* strerror(int number) noexcept
{
    for (const ErrorText& entry : ErrorTexts)
        if (entry.number == number)
            return const_cast<char*>(entry.text);
    return const_cast<char*>("Unknown error");
}
