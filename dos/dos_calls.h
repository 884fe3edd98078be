// The DOS services the program uses, each one int 0x21 call. A failed call
// returns the DOS error code in DosResult::error (0 when it succeeded).
#pragma once

#include <cstdint>

struct DosResult {
    std::uint16_t value = 0;   // AX: a handle or a byte count
    std::uint16_t error = 0;
};

// Open modes: access in bits 0-2, sharing in bits 4-6.
inline constexpr std::uint8_t DosReadOnly = 0x00;
inline constexpr std::uint8_t DosReadWrite = 0x02;
inline constexpr std::uint8_t DosDenyWrite = 0x20;

inline constexpr std::uint16_t DosStdin = 0;
inline constexpr std::uint16_t DosStdout = 1;

DosResult dos_open(const char* name, std::uint8_t mode);
DosResult dos_create(const char* name);
DosResult dos_read(std::uint16_t handle, void* buffer, std::uint16_t size);
DosResult dos_write(std::uint16_t handle, const void* buffer, std::uint16_t size);
DosResult dos_close(std::uint16_t handle);
DosResult dos_seek_end(std::uint16_t handle);

// Device information word (IOCTL 0x4400): bit 7 set for a character device.
DosResult dos_device_info(std::uint16_t handle);
inline constexpr std::uint16_t DosCharacterDevice = 0x80;

[[noreturn]] void dos_exit(std::uint8_t status);
