#pragma once

#include <cstdint>

// A managed string object of the scripting runtime (opaque here).
typedef struct _MonoString MonoString;
typedef MonoString* ScriptingStringPtr;

// What UTF16String needs of the scripting runtime, installed by it at start-up (tests install a fake).
struct ScriptingStringServices
{
    ScriptingStringPtr  (*newString)(const char16_t* text);     // zero-terminated UTF-16; an empty managed string on failure, never null
    int32_t             (*getLength)(ScriptingStringPtr string); // code units
    const char16_t*     (*getChars)(ScriptingStringPtr string);  // the characters, valid while the string lives
};
void SetScriptingStringServices(const ScriptingStringServices* services);   // null removes them

// UTF-16 text that owns its buffer (allocated under kMemUTF16String) or borrows one from a managed
// string. Not zero-terminated. Length 0 goes with a null pointer, except after AssignUTF8 of "".
class UTF16String
{
public:
    UTF16String() : m_Text(nullptr), m_Length(0), m_Owns(false) {}
    explicit UTF16String(const char* utf8);         // converted; length 0 (buffer still owned) for invalid UTF-8
    UTF16String(const UTF16String& other);          // an owned copy; empty for an empty source
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String()                                  { FreeOwned(); }

    void                TakeOverPointer(char16_t* text, int32_t length);   // adopts a kMemUTF16String buffer
    void                BorrowScriptingString(ScriptingStringPtr string);  // views its characters; empty for null or ""
    ScriptingStringPtr  ToScriptingString() const;                         // a new managed string; null when empty
    void                AssignUTF8(const char* utf8);                      // converts, then owns the result even for ""

    const char16_t*     GetText() const             { return m_Text; }
    int32_t             GetLength() const           { return m_Length; }
    bool                IsOwner() const             { return m_Owns; }

private:
    void                FreeOwned();
    static char16_t*    Convert(const char* utf8, int32_t& length);

    char16_t*   m_Text;
    int32_t     m_Length;
    bool        m_Owns;
};
