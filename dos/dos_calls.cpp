// int 0x21 with the registers each service wants. The carry flag reports a
// failure, AX then holds the error code.
#include "dos_calls.h"

namespace {

// Both input and output: int21 stores all four registers back, so a caller can fetch a result that
// DOS leaves outside AX.
struct Registers {
    std::uint32_t ax, bx, cx, dx;
};

DosResult int21(Registers& r)
{
    bool failed;
    // The "memory" clobber tells the compiler that DOS reads and writes through addresses it sees
    // only as numbers; without it, a buffer filled by dos_read could be taken as unchanged.
    asm volatile("int $0x21"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(failed)
                 :
                 : "memory");
    const auto ax = static_cast<std::uint16_t>(r.ax);
    return failed ? DosResult{0, ax} : DosResult{ax, 0};
}

// DOS takes the address as DS:DX, so only the low 16 bits reach it.
std::uint32_t near_address(const void* p)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

} // namespace

DosResult dos_open(const char* name, std::uint8_t mode)
{
    // The service number goes in AH and the mode in AL: DosReadWrite gives 0x3D02.
    Registers r{0x3D00u | mode, 0, 0, near_address(name)};
    return int21(r);
}

DosResult dos_create(const char* name)
{
    Registers r{0x3C00, 0, 0, near_address(name)};   // CX = 0: normal attributes
    return int21(r);
}

DosResult dos_read(std::uint16_t handle, void* buffer, std::uint16_t size)
{
    Registers r{0x3F00, handle, size, near_address(buffer)};
    return int21(r);
}

// A full disk can show as a value below size with no error; size 0 sets the file's length to the
// current position.
DosResult dos_write(std::uint16_t handle, const void* buffer, std::uint16_t size)
{
    Registers r{0x4000, handle, size, near_address(buffer)};
    return int21(r);
}

DosResult dos_close(std::uint16_t handle)
{
    Registers r{0x3E00, handle, 0, 0};
    return int21(r);
}

DosResult dos_seek_end(std::uint16_t handle)
{
    // DOS returns the new position in DX:AX and value keeps only AX: 70000 comes back as 4464.
    Registers r{0x4202, handle, 0, 0};   // CX:DX = 0 bytes from the end
    return int21(r);
}

DosResult dos_device_info(std::uint16_t handle)
{
    Registers r{0x4400, handle, 0, 0};
    DosResult result = int21(r);
    // This service answers in DX, so value is replaced; after an error it stays 0.
    if (!result.error)
        result.value = static_cast<std::uint16_t>(r.dx);
    return result;
}

void dos_exit(std::uint8_t status)
{
    asm volatile("int $0x21" : : "a"(0x4C00u | status));
    __builtin_unreachable();
}
