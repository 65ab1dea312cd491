/*
 * Stateless helpers for ASCII text and symbol lookup; the scan stops at the first unit above 127,
 * and null modules never reach dlsym.
 */
#include "Runtime/GfxDevice/SharedUtilities.h"

#include <dlfcn.h>

int ToUpperAscii(int c)
{
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

bool IsAsciiUtf16(const uint16_t* units, int count)
{
    for (int i = 0; i < count; i++)
    {
        if (units[i] > 127)
            return false;
    }
    return true;
}

void* LookupModuleSymbol(void* module, const TolvaStr& name)
{
    if (module == nullptr)
        return nullptr;
    return dlsym(module, name.c_str());
}
