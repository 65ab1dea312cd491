#include "Runtime/Shaders/ScriptingPropertyName.h"

#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

namespace
{
// Names of at most this many code units, all ASCII, need no conversion.
const int kNarrowPropertyNameUnits = 255;
}

Tintforge::FastPropertyName ScriptingStringToFastPropertyName(MonoString* string)
{
    Tintforge::FastPropertyName name;
    if (string == nullptr)
        return name;
    // The texts below do not outlive this call, so they are interned directly, never queued.
    const int length = mono_string_length(string);
    if (length <= kNarrowPropertyNameUnits)
    {
        const mono_unichar2* units = mono_string_chars(string);
        char narrow[kNarrowPropertyNameUnits + 1];
        bool ascii = true;
        for (int i = 0; i < length && ascii; i++)
        {
            ascii = units[i] <= 127;
            narrow[i] = static_cast<char>(units[i]);
        }
        if (ascii)
        {
            narrow[length] = '\0';
            name.index = GetFastPropertyNameID(narrow);
            return name;
        }
    }
    char* utf8 = mono_string_to_utf8(string);
    if (utf8 == nullptr)
        return name;
    name.index = GetFastPropertyNameID(utf8);
    g_free(utf8);
    return name;
}
