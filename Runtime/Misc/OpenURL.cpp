/*
 * Hands an address to the desktop's opener program once its scheme and characters pass a check.
 * OpenURL asks IsOpenableURL, builds a null-ended argument list and calls gSpawner, which is
 * SpawnWithPosixSpawn until another is installed. A spawner that returns false leaves its error
 * number in errno, and OpenURL prints it.
 */
#include "Runtime/Misc/OpenURL.h"

#include "Runtime/Logging/LogAssert.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
const size_t kMaximumURLLength = 8192;
const int kRefusedURLError = 2;

// Openers started and not reaped yet; the player does not wait for them, and reaps the ones
// that ended at each later start.
std::vector<pid_t> gOpeners;

void ReapEndedOpeners()
{
    for (size_t i = 0; i < gOpeners.size();)
    {
        int status = 0;
        // Nonzero is the ended child's id, or -1 for one that cannot be waited for; i stays, as
        // the next entry moves into its place.
        if (waitpid(gOpeners[i], &status, WNOHANG) != 0)
            gOpeners.erase(gOpeners.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

bool SpawnWithPosixSpawn(const char* const* arguments)
{
    ReapEndedOpeners();
    pid_t child = 0;
    const int result = posix_spawnp(&child, arguments[0], nullptr, nullptr, const_cast<char* const*>(arguments), environ);
    if (result == 0)
        gOpeners.push_back(child);
    // posix_spawnp returns its error number instead of setting errno, where OpenURL looks for it.
    errno = result;
    return result == 0;
}

URLOpenerSpawner gSpawner = &SpawnWithPosixSpawn;

bool HasScheme(const char* url, const char* scheme)
{
    const size_t length = std::strlen(scheme);
    return strncasecmp(url, scheme, length) == 0 && url[length] == ':';
}
}

bool IsOpenableURL(const char* url)
{
    if (url == nullptr || !(HasScheme(url, "http") || HasScheme(url, "https") || HasScheme(url, "mailto")))
        return false;
    size_t length = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(url); *c != 0; ++c, ++length)
    {
        // Unsigned bytes let UTF-8 above 0x7F pass; the 8193rd byte meets length 8192 and is
        // refused.
        if (*c <= 0x20 || *c == 0x7F || *c == '"' || *c == '\'' || *c == '\\' || *c == '`' || length >= kMaximumURLLength)
            return false;
    }
    return true;
}

bool OpenURL(const char* url)
{
    if (!IsOpenableURL(url))
    {
        printf_console("OpenURL failed with error %i\n", kRefusedURLError);
        return false;
    }
    const char* const arguments[] = {"xdg-open", url, nullptr};
    if (!gSpawner(arguments))
    {
        printf_console("OpenURL failed with error %i\n", errno);
        return false;
    }
    return true;
}

void SetURLOpenerSpawner(URLOpenerSpawner spawner)
{
    gSpawner = spawner != nullptr ? spawner : &SpawnWithPosixSpawn;
}
