#pragma once

// The shared description of one vertex layout, which hands out device vertex declarations per
// requested channel mask (optionally with a second format supplying extra streams) and keeps
// each answer. One engine-wide cache makes one format per distinct layout.

#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <cstdint>
#include <map>
#include <vector>

class MeshVertexFormat
{
public:
    MeshVertexFormat(uint32_t serial, const VertexChannelsLayout& layout, bool useRealDevice = false);

    // The declaration for the channels a shader reads, fed from this layout (and from additional's
    // streams after this format's, for the channels additional has); null without a device.
    VertexDeclaration* GetVertexDeclaration(uint32_t channelMask, const MeshVertexFormat* additional);
    // one more than the highest stream a present channel uses; 1 without channels
    int GetStreamCount() const;

    uint32_t GetSerial() const                      { return m_Serial; }
    uint32_t GetAvailableChannels() const           { return m_AvailableChannels; }
    const VertexChannelsLayout& GetLayout() const   { return m_Layout; }
    size_t   GetDeclarationCount() const            { return m_Declarations.size(); }

private:
    struct Entry
    {
        uint32_t channelMask;
        uint32_t additionalSerial;
        VertexDeclaration* declaration;
    };
    static bool EntryLess(const Entry& a, const Entry& b);
    VertexDeclaration* CreateDeclaration(uint32_t channelMask, const MeshVertexFormat* additional) const;

    uint32_t m_Serial;
    uint32_t m_AvailableChannels;
    VertexChannelsLayout m_Layout;
    bool m_UseRealDevice;
    std::vector<Entry> m_Declarations;     // by additional serial, then mask; the device owns each
};

class MeshVertexFormatCache
{
public:
    MeshVertexFormatCache() : m_FormatCount(0) {}
    ~MeshVertexFormatCache();

    // The format of the layout, made with the next serial the first time; valid until shutdown.
    MeshVertexFormat* GetMeshVertexFormat(const VertexChannelsLayout& layout);
    size_t GetFormatCount() const   { return m_Formats.size(); }

private:
    std::map<VertexChannelsLayout, MeshVertexFormat*, VertexChannelsLayoutLess> m_Formats;
    uint32_t m_FormatCount;
};

// The engine-wide cache: made by the init/cleanup registry ("Managers", "MeshVertexFormatManager").
MeshVertexFormatCache& GetMeshVertexFormatCache();
// The shared format of the single-stream layout of the mask in the default formats.
MeshVertexFormat* GetDefaultMeshVertexFormat(uint32_t channelMask);
