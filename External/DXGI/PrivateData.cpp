/*
 * Keeps tagged byte blocks in a small list searched linearly. Set drops the old entry before
 * adding a new one, so a tag occurs at most once and Get can stop at its first match.
 */
#include "External/DXGI/PrivateData.h"

#include <cstring>

const GUID WKPDID_D3DDebugObjectName = {0x429B8C22, 0x9188, 0x4B0C, {0x87, 0x42, 0xAC, 0xB0, 0xBF, 0x85, 0xC2, 0x00}};

HRESULT PrivateDataStore::Set(REFGUID tag, UINT size, const void* data)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (IsEqualGUID(m_Entries[i].tag, tag))
        {
            m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (size == 0 || data == nullptr)
        return S_OK;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    m_Entries.push_back(Entry{tag, std::vector<BYTE>(bytes, bytes + size)});
    return S_OK;
}

HRESULT PrivateDataStore::Get(REFGUID tag, UINT* size, void* data) const
{
    if (size == nullptr)
        return E_INVALIDARG;
    for (const Entry& entry : m_Entries)
    {
        if (!IsEqualGUID(entry.tag, tag))
            continue;
        // The caller's room is saved before size is overwritten with the stored length. With 2
        // bytes stored and room for 1, the caller gets DXGI_ERROR_MORE_DATA and size 2, enough to
        // retry; null data asks for the length alone.
        const UINT room = *size;
        *size = static_cast<UINT>(entry.bytes.size());
        if (data == nullptr)
            return S_OK;
        if (room < entry.bytes.size())
            return DXGI_ERROR_MORE_DATA;
        std::memcpy(data, entry.bytes.data(), entry.bytes.size());
        return S_OK;
    }
    *size = 0;
    return DXGI_ERROR_NOT_FOUND;
}
