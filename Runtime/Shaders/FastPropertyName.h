#pragma once

// Shader property names as small integers. A name is interned once; afterwards property
// look-ups compare integers. Ids of names the device supplies itself (built-in vectors,
// matrices and textures) carry the kind in their top two bits and the table index below.
//
// The name table is shared by every thread (the preload thread parses shaders while scripts
// intern names), so interning and look-ups take the table's lock. Handles initialised before
// the table exists (file-scope handles of other sources) are filled in when it is created, in
// the order they asked.

namespace Tintforge
{
struct FastPropertyName
{
    int index;

    FastPropertyName() : index(-1) {}
    explicit FastPropertyName(const char* name) : index(-1) { Init(name); }

    // Sets index to the id of name, interning it when new.
    void        Init(const char* name);
    // Sets index to the id of the interned name whose ComputePropertyNameHash is hash (of
    // several, the last in byte order), or -1. Never interns.
    void        InitByNameHash(int hash);
    // The name's text: "<noninit>" for -1 and for ids the table does not know.
    const char* GetName() const;
    bool        IsValid() const     { return index != -1; }
    // Whether the id names a built-in shader parameter.
    bool        IsBuiltin() const   { return index != -1 && (index & 0xC0000000) != 0; }

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const  { return index < other.index; }
};
}

// The id of name, interned when new; -1 while the table does not exist yet.
int     GetFastPropertyNameID(const char* name);
// CRC-32 of the text masked to 28 bits, the key animation bindings store for a property.
int     ComputePropertyNameHash(const char* name);
// Creates the table and fills the handles that asked before; a second call does nothing.
void    InitializeFastPropertyNames();
// Frees the table; handles keep their ids, their names must not be asked for afterwards.
void    CleanupFastPropertyNames();
