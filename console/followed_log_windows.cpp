// A followed log's file calls on Windows: a look every second. The log is
// opened so that its writer may still write, rename and delete it, as a log
// rotation does.
#include "followed_log.h"

#include "stop_signal.h"

#include <windows.h>

#include <string>

namespace {

// Carries out FollowedLog's file calls through Win32 handles. A successful open_file sets file_
// and identity_ together, and the read, size and rewind calls work on that handle until close_file
// puts -1 back. name_identity looks the name up afresh in the same volume and index form, so its
// result can be compared with identity_.
constexpr unsigned LookMs = 1000;

HANDLE handle_of(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

HANDLE open_shared(const std::string& name, DWORD access)
{
    return CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool identity_of(HANDLE handle, std::uint64_t& volume, std::uint64_t& file)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return false;
    volume = info.dwVolumeSerialNumber;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined; halves 1 and 2
    // give 0x100000002.
    file = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

} // namespace

void FollowedLog::start_watching() {}
void FollowedLog::stop_watching() {}

void FollowedLog::wait() { stop_.sleep(LookMs); }

int FollowedLog::open_file()
{
    const HANDLE handle = open_shared(name_, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE)
        return static_cast<int>(GetLastError());
    std::uint64_t volume = 0, file = 0;
    // A name can also open a device or pipe, so the type is checked before file_ is touched; a
    // failed identity query counts as NotRegular too.
    if (GetFileType(handle) != FILE_TYPE_DISK || !identity_of(handle, volume, file)) {
        CloseHandle(handle);
        return NotRegular;
    }
    file_ = reinterpret_cast<std::intptr_t>(handle);
    identity_ = {volume, file};
    return 0;
}

void FollowedLog::close_file()
{
    if (file_ != -1)
        CloseHandle(handle_of(file_));
    file_ = -1;
}

bool FollowedLog::rewind_file()
{
    LARGE_INTEGER start{};
    return SetFilePointerEx(handle_of(file_), start, nullptr, FILE_BEGIN) != 0;
}

std::int64_t FollowedLog::read_file(char* to, std::size_t size)
{
    DWORD got = 0;
    // ReadFile takes a 32-bit count: uncapped, a size of 0x100000000 would become 0 and look like
    // the end of the file.
    const DWORD room = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!ReadFile(handle_of(file_), to, room, &got, nullptr))
        return -1;
    return got;
}

std::int64_t FollowedLog::file_size() const
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(handle_of(file_), &size) ? size.QuadPart : -1;
}

bool FollowedLog::name_identity(Identity& identity) const
{
    const HANDLE handle = open_shared(name_, FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool known = identity_of(handle, identity.volume, identity.file);
    CloseHandle(handle);
    return known;
}

const char* FollowedLog::error_text(int error)
{
    // The text lasts until the thread's next call, which overwrites it.
    static thread_local char text[256];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    // "Access is denied.\r\n" becomes "Access is denied"; a failed lookup has length 0 and gives
    // an empty text.
    std::size_t end = length;
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == '.'))
        --end;
    text[end] = '\0';
    return text;
}

// A folder that does not exist yet counts as missing too.
bool FollowedLog::missing(int error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }
