// printf for the messages the console program formats: literal text and %s
// (and %%). Any other conversion is written out as it stands.
#include <cstdarg>
#include <cstdio>
#include <cstring>

extern "C" int printf(const char* __restrict format, ...)
{
    va_list args;
    va_start(args, format);
    int written = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            const char* text = va_arg(args, const char*);
            const std::size_t length = std::strlen(text);
            std::fwrite(text, 1, length, stdout);
            written += static_cast<int>(length);
            ++p;
            continue;
        }
        if (p[0] == '%' && p[1] == '%')
            ++p;
        std::fputc(*p, stdout);
        ++written;
    }
    va_end(args);
    return std::ferror(stdout) ? -1 : written;
}
