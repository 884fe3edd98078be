// Text-mode streams over DOS handles, as a DOS C library gives them: CR LF is
// read as LF, Ctrl-Z ends the input, LF is written as CR LF. Each stream has
// a fixed buffer; output to a character device is written line by line.
#include "streams.h"

#include "dos_calls.h"
#include "errors.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <unistd.h>

struct DosStream {
    std::uint16_t handle = 0;
    bool inUse = false;
    bool output = false;
    bool lineBuffered = false;
    bool ended = false;    // input: end of file, Ctrl-Z or a failed read; nothing more is read
    bool failed = false;   // a read or write failed
    std::uint16_t begin = 0;   // input: unread bytes are buffer[begin, end); output: bytes held
    std::uint16_t end = 0;
    static constexpr std::uint16_t Capacity = 512;
    std::array<unsigned char, Capacity> buffer{};
};

namespace {

constexpr int CtrlZ = 0x1A;

// Standard input, standard output and the one file the program opens.
std::array<DosStream, 3> streams;

DosStream& stream_of(std::FILE* file) { return *reinterpret_cast<DosStream*>(file); }
std::FILE* file_of(DosStream& stream) { return reinterpret_cast<std::FILE*>(&stream); }

void open_stream(DosStream& s, std::uint16_t handle, bool output)
{
    s = DosStream{};
    s.handle = handle;
    s.inUse = true;
    s.output = output;
    s.lineBuffered = output && isatty(handle);
}

// --- input ---------------------------------------------------------------

void refill(DosStream& s)
{
    s.begin = s.end = 0;
    const DosResult r = dos_read(s.handle, s.buffer.data(), DosStream::Capacity);
    if (r.error) {
        set_errno_from_dos(r.error);
        s.failed = s.ended = true;
    } else if (r.value == 0) {
        s.ended = true;
    } else {
        s.end = r.value;
    }
}

int peek_raw(DosStream& s)
{
    if (s.begin == s.end && !s.ended)
        refill(s);
    return s.begin == s.end ? EOF : s.buffer[s.begin];
}

// The next character as text mode gives it, EOF when the input has ended.
int get_text(DosStream& s)
{
    int c = peek_raw(s);
    if (c == EOF)
        return EOF;
    ++s.begin;
    if (c == CtrlZ) {
        s.ended = true;
        s.begin = s.end;
        return EOF;
    }
    if (c == '\r' && peek_raw(s) == '\n') {
        ++s.begin;
        c = '\n';
    }
    return c;
}

// --- output --------------------------------------------------------------

bool flush(DosStream& s)
{
    if (!s.output || s.end == 0)
        return !s.failed;
    const std::uint16_t held = s.end;
    s.end = 0;
    if (s.failed)
        return false;   // output after a failed write is dropped
    const DosResult r = dos_write(s.handle, s.buffer.data(), held);
    if (r.error) {
        set_errno_from_dos(r.error);
        s.failed = true;
    } else if (r.value < held) {
        errno = ENOSPC;   // DOS writes less than asked when the disk is full
        s.failed = true;
    }
    return !s.failed;
}

void put_raw(DosStream& s, unsigned char c)
{
    s.buffer[s.end++] = c;
    if (s.end == DosStream::Capacity)
        flush(s);
}

void put_text(DosStream& s, unsigned char c)
{
    if (c == '\n')
        put_raw(s, '\r');
    put_raw(s, c);
    if (c == '\n' && s.lineBuffered)
        flush(s);
}

} // namespace

extern "C" {

std::FILE* stdin;
std::FILE* stdout;

char* fgets(char* __restrict text, int size, std::FILE* __restrict file)
{
    DosStream& s = stream_of(file);
    int n = 0;
    while (n + 1 < size) {
        const int c = get_text(s);
        if (c == EOF)
            break;
        text[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (n == 0 || s.failed)
        return nullptr;
    text[n] = '\0';
    return text;
}

std::size_t fread(void* __restrict data, std::size_t size, std::size_t count, std::FILE* __restrict file)
{
    DosStream& s = stream_of(file);
    auto* out = static_cast<unsigned char*>(data);
    const std::size_t wanted = size * count;
    std::size_t got = 0;
    for (int c; got < wanted && (c = get_text(s)) != EOF;)
        out[got++] = static_cast<unsigned char>(c);
    return size == 0 ? 0 : got / size;
}

std::size_t fwrite(const void* __restrict data, std::size_t size, std::size_t count,
                   std::FILE* __restrict file)
{
    DosStream& s = stream_of(file);
    const auto* in = static_cast<const unsigned char*>(data);
    const std::size_t total = size * count;
    for (std::size_t i = 0; i < total; ++i)
        put_text(s, in[i]);
    return s.failed || size == 0 ? 0 : count;
}

int fputc(int c, std::FILE* file)
{
    DosStream& s = stream_of(file);
    put_text(s, static_cast<unsigned char>(c));
    return s.failed ? EOF : static_cast<unsigned char>(c);
}

int fflush(std::FILE* file) { return flush(stream_of(file)) ? 0 : EOF; }

int ferror(std::FILE* file) noexcept { return stream_of(file).failed ? 1 : 0; }

int fileno(std::FILE* file) noexcept { return stream_of(file).handle; }

int fclose(std::FILE* file)
{
    DosStream& s = stream_of(file);
    const bool flushed = flush(s);
    const DosResult r = dos_close(s.handle);
    s.inUse = false;
    if (r.error) {
        set_errno_from_dos(r.error);
        return EOF;
    }
    return flushed ? 0 : EOF;
}

int isatty(int handle) noexcept
{
    const DosResult r = dos_device_info(static_cast<std::uint16_t>(handle));
    if (r.error) {
        set_errno_from_dos(r.error);
        return 0;
    }
    return (r.value & DosCharacterDevice) != 0;
}

} // extern "C"

void init_streams()
{
    open_stream(streams[0], DosStdin, false);
    open_stream(streams[1], DosStdout, true);
    stdin = file_of(streams[0]);
    stdout = file_of(streams[1]);
}

std::FILE* open_read_stream(const char* name)
{
    DosStream* free = nullptr;
    for (DosStream& s : streams)
        if (!s.inUse && !free)
            free = &s;
    if (!free) {
        errno = EMFILE;
        return nullptr;
    }
    const DosResult r = dos_open(name, DosReadOnly | DosDenyWrite);
    if (r.error) {
        set_errno_from_dos(r.error);
        return nullptr;
    }
    open_stream(*free, r.value, false);
    return file_of(*free);
}

void flush_and_close_streams()
{
    for (DosStream& s : streams) {
        if (!s.inUse)
            continue;
        flush(s);
        if (s.handle > DosStdout)   // the standard handles are DOS's to close
            dos_close(s.handle);
        s.inUse = false;
    }
}
