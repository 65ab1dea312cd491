/*
 * Runs a format string and its argument array through FormatMessageW and copies the outcome into
 * the caller's string.
 */
#include "PlatformDependent/Win/FormatWideMessage.h"

#include "External/Win32/Win32Errors.h"

void FormatWideMessage(std::u16string& result, LPCWSTR format, const ULONG_PTR* arguments)
{
    result.clear();
    LPWSTR text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer parameter carries the address of text, hence
    // the cast.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                        format, 0, 0, reinterpret_cast<LPWSTR>(&text), 0, arguments);
    if (length != 0 && text != nullptr)
        result.assign(text, length);
    if (text != nullptr)
        LocalFree(text);
}
