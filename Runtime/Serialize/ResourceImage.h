#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

// A serialized file's companion resource file (".resG", ".res" or ".resS"), where textures and
// meshes keep their bulk data. Nothing is read when the file opens: each use reads the range it
// needs straight from the file.
class ResourceImage
{
public:
    ResourceImage(const TolvaStr& path, uint64_t size) : m_Path(path), m_Size(size) {}

    const TolvaStr& GetPath() const         { return m_Path; }
    uint64_t        GetSize() const         { return m_Size; }
    // Copies count bytes from offset into destination. A range past the end or a failed read is
    // logged and answers false.
    bool            Read(void* destination, uint64_t offset, uint64_t count) const;

private:
    TolvaStr m_Path;
    uint64_t m_Size;
};

// The companion images of one serialized file, one per ActiveResourceImage kind: index 0 the
// ".resG" file, 1 the ".res" file, 2 the ".resS" file; null where the file has none. Whoever
// holds the group owns the images.
struct ResourceImageGroup
{
    enum { kCount = 3 };   // the ActiveResourceImage kinds
    ResourceImage* images[kCount] = {nullptr, nullptr, nullptr};

    // The companion image of a kind, or null (also for a kind out of range).
    ResourceImage* Get(int kind) const      { return kind >= 0 && kind < kCount ? images[kind] : nullptr; }
    void           Release();               // deletes the images
};

// The group of the companion files beside location that exist ("<location>.resG", ".res",
// ".resS"); only their sizes are looked up.
ResourceImageGroup FindResourceImages(const TolvaStr& location);
