/*
 * Registers the TextAsset class at start-up and decides which bytes a script text keeps when it is
 * set. SetScript stores the text first, then has it checked by a strict UTF-8 walk and, if that
 * passes, by the runtime's own conversion. A refused text is rebuilt from its plain ASCII bytes.
 * Binary data, or a text set while no scripting manager exists, skips the check.
 */
#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstdint>

namespace
{
void AddTextAssetRegistration(void*)
{
    AddCoreClassRegistration(&TextAsset::RegisterClassCallbacks);
}

InitCleanupRegistration gTextAssetRegistration(AddTextAssetRegistration, nullptr);

// Strict UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates, nothing
// above U+10FFFF.
bool IsValidUTF8(const TolvaStr& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end)
    {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        int continuation;
        uint32_t code;
        uint32_t smallest;
        // The bytes C3 A9 give 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9, which is above the
        // smallest value 0x80.
        if ((lead & 0xE0) == 0xC0) { continuation = 1; code = lead & 0x1F; smallest = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { continuation = 2; code = lead & 0x0F; smallest = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { continuation = 3; code = lead & 0x07; smallest = 0x10000; }
        else return false;
        if (end - p < continuation)
            return false;
        for (int i = 0; i < continuation; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        p += continuation;
        // C0 80 decodes to 0, below 0x80, so this overlong form fails.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

// The runtime's own conversion accepts some malformed sequences, so the text is checked strictly
// first.
bool RuntimeAcceptsText(const TolvaStr& text)
{
    return IsValidUTF8(text) && mono_string_new_wrapper(text.c_str()) != nullptr;
}
}

bool TextAsset::SetScript(const TolvaStr& text, bool actuallyContainsBinaryData)
{
    ObjectAllocationRootScope root(*this);
    m_Script = text;
    // The cheap tests come first: the runtime is not asked unless a manager exists.
    if (!actuallyContainsBinaryData && GetScriptingManagerPtr() != nullptr && !RuntimeAcceptsText(text))
    {
        m_Script.clear();
        for (char c : text)
        {
            if (static_cast<unsigned char>(c) < 0x7F)
                m_Script += c;
        }
    }
    return true;
}

const TolvaStr& TextAsset::GetScriptClassName() const
{
    // Static, because the caller receives a reference that must outlive the call.
    static const TolvaStr kNone;
    return kNone;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(TextAsset)
