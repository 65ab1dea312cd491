#pragma once

// The tagged bytes a runtime object carries for tools (debug names among them).

#include "External/DXGI/ComBase.h"

#include <vector>

// The tag of an object's debug name: its characters without a terminator.
extern const GUID WKPDID_D3DDebugObjectName;

class PrivateDataStore
{
public:
    // size 0 (or null data) removes the tag's bytes.
    HRESULT Set(REFGUID tag, UINT size, const void* data);
    // size in: the room at data; out: the bytes stored. DXGI_ERROR_NOT_FOUND without the tag,
    // DXGI_ERROR_MORE_DATA when the room is too small.
    HRESULT Get(REFGUID tag, UINT* size, void* data) const;

private:
    struct Entry
    {
        GUID tag;
        std::vector<BYTE> bytes;
    };
    std::vector<Entry> m_Entries;
};
