#pragma once

#include "Runtime/Logging/LogCapture.h"

#include <cstring>
#include <mutex>

// The messages logged since the test began that hold the text.
inline size_t LoggedMessagesContaining(const char* text)
{
    std::lock_guard<std::mutex> lock(LogCapture::s_Mutex);
    size_t count = 0;
    for (const LogCapture::Callback& callback : LogCapture::s_Callbacks)
        count += std::strstr(callback.message.c_str(), text) != nullptr ? 1 : 0;
    return count;
}
