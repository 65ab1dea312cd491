#include "Runtime/Utilities/StringFormat.h"

#include <cstdio>
#include <cstring>

namespace
{
    const int kFormatBufferSize = 10240;
    const int kMaxOrderedArguments = 10;
}

TolvaStr VFormat(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (length < 0)
        return TolvaStr();
    if (length >= kFormatBufferSize)
        length = kFormatBufferSize - 1;
    return TolvaStr(buffer, static_cast<size_t>(length));
}

TolvaStr Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TolvaStr result = VFormat(format, args);
    va_end(args);
    return result;
}

int VsnPrintf(char* buffer, size_t size, const char* format, va_list args)
{
    return std::vsnprintf(buffer, size, format, args);
}

int VsnPrintfLength(const char* format, va_list args)
{
    int length = std::vsnprintf(nullptr, 0, format, args);
    return length < 0 ? -1 : length;
}

TolvaStr FormatOrdered(const char* format, ...)
{
    const char* arguments[kMaxOrderedArguments];
    size_t argumentCount = 0;
    size_t argumentLengths = 0;
    va_list args;
    va_start(args, format);
    while (argumentCount < kMaxOrderedArguments)
    {
        const char* argument = va_arg(args, const char*);
        if (argument == nullptr)
            break;
        arguments[argumentCount++] = argument;
        argumentLengths += std::strlen(argument);
    }
    va_end(args);

    if (argumentCount == 0)
        return TolvaStr(format);

    TolvaStr result;
    result.reserve(std::strlen(format) + argumentLengths);
    for (const char* c = format; *c != '\0';)
    {
        if ((c[0] == '{' && c[1] == '{') || (c[0] == '}' && c[1] == '}'))
        {
            result += c[0];
            c += 2;
        }
        else if (c[0] == '{')
        {
            unsigned digit = static_cast<unsigned char>(c[1]) - '0';
            if (digit < 10 && digit < argumentCount)
                result += arguments[digit];
            const char* close = std::strchr(c, '}');
            c = close != nullptr ? close + 1 : c + std::strlen(c);
        }
        else
        {
            result += *c++;
        }
    }
    return result;
}

TolvaStr FormatBytes(std::int64_t bytes)
{
    if (bytes < 0)
        return "Unknown";
    if (bytes < 512)
        return Format("%lld B", static_cast<long long>(bytes));
    if (bytes < 512 * 1024)
        return Format("%01.1f KB", static_cast<double>(bytes) / 1024.0);
    std::int64_t kb = bytes / 1024;
    if (kb < 512 * 1024)
        return Format("%01.1f MB", static_cast<double>(kb) / 1024.0);
    std::int64_t mb = kb / 1024;
    return Format("%01.2f GB", static_cast<double>(mb) / 1024.0);
}
