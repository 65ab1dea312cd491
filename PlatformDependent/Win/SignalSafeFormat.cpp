#include "PlatformDependent/Win/SignalSafeFormat.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace
{
class Output
{
public:
    Output(char* buffer, size_t size) : m_Buffer(buffer), m_Capacity(size > 0 ? size - 1 : 0), m_Length(0) {}

    void Put(char c)
    {
        if (m_Length < m_Capacity)
            m_Buffer[m_Length] = c;
        ++m_Length;
    }
    void Repeat(char c, int count)
    {
        for (int i = 0; i < count; ++i)
            Put(c);
    }
    int Finish(size_t size)
    {
        if (size > 0)
            m_Buffer[m_Length < m_Capacity ? m_Length : m_Capacity] = '\0';
        return static_cast<int>(m_Length < m_Capacity ? m_Length : m_Capacity);
    }

private:
    char*   m_Buffer;
    size_t  m_Capacity;
    size_t  m_Length;
};

struct Spec
{
    bool    leftAlign;
    bool    zeroPad;
    int     width;
};

void PutField(Output& out, const Spec& spec, const char* text, int length)
{
    const int padding = spec.width > length ? spec.width - length : 0;
    if (!spec.leftAlign)
        out.Repeat(spec.zeroPad ? '0' : ' ', padding);
    for (int i = 0; i < length; ++i)
        out.Put(text[i]);
    if (spec.leftAlign)
        out.Repeat(' ', padding);
}

// Digits of value in base, with a leading "-" when negative is set.
void PutNumber(Output& out, Spec spec, unsigned long long value, unsigned base, bool upper, bool negative)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[24];
    int count = 0;
    do
    {
        reversed[count++] = digits[value % base];
        value /= base;
    } while (value != 0);
    char text[26];
    int length = 0;
    if (negative && spec.zeroPad && !spec.leftAlign)
    {
        // The sign goes before the zeros.
        out.Put('-');
        if (spec.width > 0)
            --spec.width;
    }
    else if (negative)
        text[length++] = '-';
    while (count > 0)
        text[length++] = reversed[--count];
    if (spec.leftAlign)
        spec.zeroPad = false;
    PutField(out, spec, text, length);
}
} // namespace

int SafeFormatV(char* buffer, size_t size, const char* format, va_list arguments)
{
    Output out(buffer, size);
    for (const char* p = format; *p != '\0'; ++p)
    {
        if (*p != '%')
        {
            out.Put(*p);
            continue;
        }
        const char* start = p++;
        Spec spec = { false, false, 0 };
        for (;; ++p)
        {
            if (*p == '-')
                spec.leftAlign = true;
            else if (*p == '0')
                spec.zeroPad = true;
            else
                break;
        }
        while (*p >= '0' && *p <= '9')
            spec.width = spec.width * 10 + (*p++ - '0');
        int longs = 0;
        bool sizeType = false;
        while (*p == 'l')
        {
            ++longs;
            ++p;
        }
        if (*p == 'z')
        {
            sizeType = true;
            ++p;
        }
        switch (*p)
        {
        case 'd':
        case 'i':
        {
            long long value = sizeType ? static_cast<long long>(va_arg(arguments, ptrdiff_t))
                            : longs >= 2 ? va_arg(arguments, long long)
                            : longs == 1 ? va_arg(arguments, long)
                                         : va_arg(arguments, int);
            const bool negative = value < 0;
            const unsigned long long magnitude =
                negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
            PutNumber(out, spec, magnitude, 10, false, negative);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        {
            unsigned long long value = sizeType ? va_arg(arguments, size_t)
                                     : longs >= 2 ? va_arg(arguments, unsigned long long)
                                     : longs == 1 ? va_arg(arguments, unsigned long)
                                                  : va_arg(arguments, unsigned int);
            PutNumber(out, spec, value, *p == 'u' ? 10 : 16, *p == 'X', false);
            break;
        }
        case 'p':
        {
            out.Put('0');
            out.Put('x');
            Spec pointer = { false, true, 2 * static_cast<int>(sizeof(void*)) };
            PutNumber(out, pointer, reinterpret_cast<uintptr_t>(va_arg(arguments, void*)), 16, false, false);
            break;
        }
        case 's':
        {
            const char* text = va_arg(arguments, const char*);
            if (text == nullptr)
                text = "(null)";
            int length = 0;
            while (text[length] != '\0')
                ++length;
            spec.zeroPad = false;
            PutField(out, spec, text, length);
            break;
        }
        case 'c':
        {
            const char c = static_cast<char>(va_arg(arguments, int));
            spec.zeroPad = false;
            PutField(out, spec, &c, 1);
            break;
        }
        case '%':
            out.Put('%');
            break;
        default:
            // Not a conversion of ours: copy it as it stands.
            for (const char* q = start; q <= p && *q != '\0'; ++q)
                out.Put(*q);
            if (*p == '\0')
                return out.Finish(size);
            break;
        }
    }
    return out.Finish(size);
}

int SafeFormat(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = SafeFormatV(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

bool SafeWriteAll(int fd, const char* text, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool SafeWriteText(int fd, const char* text)
{
    size_t length = 0;
    while (text[length] != '\0')
        ++length;
    return SafeWriteAll(fd, text, length);
}
