#include "External/Win32/Win32Errors.h"

#include "Runtime/Utilities/UnicodeConversion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
thread_local DWORD tLastError = ERROR_SUCCESS;

struct ErrorText
{
    DWORD code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    { ERROR_SUCCESS, "The operation completed successfully.\r\n" },
    { ERROR_INVALID_FUNCTION, "Incorrect function.\r\n" },
    { ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n" },
    { ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n" },
    { ERROR_ACCESS_DENIED, "Access is denied.\r\n" },
    { ERROR_INVALID_HANDLE, "The handle is invalid.\r\n" },
    { ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n" },
    { ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation.\r\n" },
    { ERROR_NOT_SUPPORTED, "The request is not supported.\r\n" },
    { ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n" },
    { ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n" },
    { ERROR_MOD_NOT_FOUND, "The specified module could not be found.\r\n" },
    { ERROR_PROC_NOT_FOUND, "The specified procedure could not be found.\r\n" },
    { ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n" },
    { ERROR_MORE_DATA, "More data is available.\r\n" },
    { ERROR_NO_MORE_ITEMS, "No more data is available.\r\n" },
    { ERROR_BADKEY, "The configuration registry key is invalid.\r\n" },
    { ERROR_CANTWRITE, "The configuration registry key could not be written.\r\n" },
    { ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion.\r\n" },
    { ERROR_DEVICE_NOT_CONNECTED, "The device is not connected.\r\n" },
    { ERROR_IO_INCOMPLETE, "Overlapped I/O event is not in a signaled state.\r\n" },
    { ERROR_IO_PENDING, "Overlapped I/O operation is in progress.\r\n" },
    { ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle.\r\n" },
    { ERROR_CLASS_ALREADY_EXISTS, "Class already exists.\r\n" },
    { ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist.\r\n" },
    { ERROR_CLASS_HAS_WINDOWS, "Class still has open windows.\r\n" },
    { ERROR_TIMEOUT, "This operation returned because the timeout period expired.\r\n" },
};

std::u16string ToUTF16(const char* utf8)
{
    const size_t length = std::strlen(utf8);
    std::u16string out(length, u'\0');
    size_t count = 0;
    if (!ConvertUTF8toUTF16(utf8, length, &out[0], count))
        count = 0;
    out.resize(count);
    return out;
}

void AppendNumber(std::u16string& out, const char* format, ULONG_PTR value)
{
    char digits[32];
    std::snprintf(digits, sizeof(digits), format, value);
    for (const char* p = digits; *p != '\0'; ++p)
        out.push_back(static_cast<char16_t>(*p));
}

// Expands the inserts of a message text; false on a malformed insert.
bool ExpandInserts(const char16_t* text, const ULONG_PTR* arguments, bool ignoreInserts, std::u16string& out)
{
    for (const char16_t* p = text; *p != u'\0'; ++p)
    {
        if (*p != u'%' || ignoreInserts)
        {
            out.push_back(*p);
            continue;
        }
        const char16_t next = p[1];
        if (next == u'%' || next == u'n' || next == u'.' || next == u'!' || next == u' ')
        {
            out.push_back(next == u'n' ? u'\n' : next);
            ++p;
            continue;
        }
        if (next < u'1' || next > u'9')
            return false;
        int index = next - u'0';
        p += 1;
        if (p[1] >= u'0' && p[1] <= u'9')
        {
            index = index * 10 + (p[1] - u'0');
            ++p;
        }
        std::string spec = "s";
        if (p[1] == u'!')
        {
            const char16_t* end = p + 2;
            while (*end != u'\0' && *end != u'!')
                ++end;
            if (*end != u'!')
                return false;
            spec.assign(p + 2, end);
            p = end;
        }
        if (arguments == nullptr)
            return false;
        const ULONG_PTR argument = arguments[index - 1];
        if (spec == "s")
        {
            for (const char16_t* s = reinterpret_cast<const char16_t*>(argument); s != nullptr && *s != u'\0'; ++s)
                out.push_back(*s);
        }
        else if (spec == "u")
            AppendNumber(out, "%lu", static_cast<unsigned long>(static_cast<DWORD>(argument)));
        else if (spec == "d" || spec == "i")
            AppendNumber(out, "%ld", static_cast<long>(static_cast<int32_t>(argument)));
        else if (spec == "x")
            AppendNumber(out, "%lx", static_cast<unsigned long>(static_cast<DWORD>(argument)));
        else if (spec == "#x")
            AppendNumber(out, "%#lx", static_cast<unsigned long>(static_cast<DWORD>(argument)));
        else
            return false;
    }
    return true;
}
} // namespace

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD code)
{
    tLastError = code;
}

const char* GetSystemErrorText(DWORD code)
{
    for (const ErrorText& entry : kErrorTexts)
    {
        if (entry.code == code)
            return entry.text;
    }
    return "";
}

DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD, LPWSTR buffer, DWORD size,
                     const ULONG_PTR* arguments)
{
    std::u16string text;
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) != 0)
    {
        const char* systemText = GetSystemErrorText(messageId);
        if (systemText[0] == '\0')
        {
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return 0;
        }
        text = ToUTF16(systemText);
    }
    else if ((flags & FORMAT_MESSAGE_FROM_STRING) != 0 && source != nullptr)
        text = static_cast<const char16_t*>(source);
    else
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }

    std::u16string out;
    if (!ExpandInserts(text.c_str(), arguments, (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0, out))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (buffer == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }

    WCHAR* target = buffer;
    if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0)
    {
        const size_t units = out.size() + 1 > size ? out.size() + 1 : size;
        target = static_cast<WCHAR*>(LocalAlloc(0, units * sizeof(WCHAR)));
        if (target == nullptr)
        {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *reinterpret_cast<LPWSTR*>(buffer) = target;
    }
    else if (out.size() + 1 > size)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, out.c_str(), (out.size() + 1) * sizeof(WCHAR));
    return static_cast<DWORD>(out.size());
}

void* LocalAlloc(UINT, size_t bytes)
{
    return std::calloc(1, bytes == 0 ? 1 : bytes);
}

void* LocalFree(void* block)
{
    std::free(block);
    return nullptr;
}
