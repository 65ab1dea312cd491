#pragma once

// The table of the resources built into the player (shaders, textures, meshes, fonts and the GUI
// skin of the built-in resources file), found by exact name and exact class ID. Names are
// case-sensitive; the class is part of the key, so a base class finds nothing.

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <vector>

class Object;

class BuiltinResources
{
public:
    struct Entry
    {
        const char* name;               // a constant string
        int32_t     classID;
        int64_t     localIdentifier;    // in the resource file
        int32_t     instanceID;         // from the persistent manager; loaded on first dereference
    };

    // Sets the resource file and fills the table (asking the persistent manager for each
    // entry's instance ID), sorted by name (byte-wise) and then class ID. Once, at graphics start-up.
    void    Initialize();
    // The instance ID of the exact (name, class ID) entry, or 0; no message.
    int     FindResource(int classID, const char* name) const;
    // The entry's object, loaded when needed, when it derives from classID. Otherwise logs
    // "The resource <name> could not be loaded from the resource file!" and answers null; before
    // the table is filled only a few start-up names are looked up, others answer null silently.
    Object* GetResource(int classID, const char* name) const;
    // Destroys every loaded table object at once and empties the table.
    void    DestroyAll();

    const TolvaStr&           GetResourceFile() const   { return m_ResourceFile; }
    bool                      IsFilled() const          { return m_Filled; }
    const std::vector<Entry>& GetEntries() const        { return m_Entries; }

private:
    const Entry* Find(int classID, const char* name) const;

    std::vector<Entry> m_Entries;
    TolvaStr           m_ResourceFile;
    bool               m_Filled = false;
};

// The persistent-manager path of the built-in resources file.
extern const char* const kBuiltinResourcesPath;

BuiltinResources& GetBuiltinResources();    // made by the start-up registry, deleted at its cleanup
void InitializeBuiltinResources();
void DestroyAllBuiltinResources();
