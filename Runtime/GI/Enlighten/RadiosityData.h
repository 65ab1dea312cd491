#pragma once

// The loaded real-time GI data of one system (members 1 to 6 from its GI data files, the rest
// its dynamic material buffers, made on first use) and of one probe set. Every pointer is null
// until loaded; everything but the chart mask comes from the GI kit's allocator.

#include <cstdint>

struct ChartMask;
struct ProbeSetPositions;
struct VisibilityData;
namespace Geo { class GeoRGBXTexture; }
namespace Enlighten
{
struct InputWorkspace;
struct RadSystemCore;
struct RadProbeSetCore;
struct ClusterAlbedoWorkspaceMaterialData;
struct DynamicMaterialWorkspace;
struct AlbedoBuffer;
struct EmissiveBuffer;
}

struct RadiosityData
{
    Enlighten::InputWorkspace*                      inputWorkspace = nullptr;       // "iws"
    VisibilityData*                                 visibilityData = nullptr;       // "vis"
    Enlighten::RadSystemCore*                       radSystemCore = nullptr;        // "rsc"
    Enlighten::ClusterAlbedoWorkspaceMaterialData*  albedoWorkspace = nullptr;      // "caw"
    Geo::GeoRGBXTexture*                            rgbxTexture = nullptr;          // "rgb"
    ChartMask*                                      chartMask = nullptr;            // "ecm"
    uint8_t*                                        albedoTextureData = nullptr;    // width * height * 4 bytes
    uint8_t*                                        emissiveTextureData = nullptr;
    Enlighten::DynamicMaterialWorkspace*            dynamicMaterialWorkspace = nullptr;
    Enlighten::AlbedoBuffer*                        albedoBuffer = nullptr;
    Enlighten::EmissiveBuffer*                      emissiveBuffer = nullptr;

    // The albedo texture size of the system; false without a core.
    bool GetAlbedoTextureSize(int32_t& width, int32_t& height) const;

    // Each makes the five dynamic buffers when they are missing; null when they cannot be made.
    uint8_t*                                GetAlbedoTextureData();
    uint8_t*                                GetEmissiveTextureData();
    Enlighten::AlbedoBuffer*                GetAlbedoBuffer();
    Enlighten::EmissiveBuffer*              GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace*    GetDynamicMaterialWorkspace();

    // Needs the core, the albedo workspace and the input workspace (false and nothing made
    // otherwise); the two texture images are made anew, zeroed. True when all five exist.
    bool CreateDynamicBuffers();
    void FreeDynamicBuffers();              // every dynamic buffer freed and nulled
    void Release();                         // every member freed and nulled

private:
    template<class T>
    T* MadeOnUse(T*& member);               // the member, the dynamic buffers made first when it is null
};

struct ProbeSetData
{
    Enlighten::RadProbeSetCore* radProbeSetCore = nullptr;  // "rpc"
    ProbeSetPositions*          positions = nullptr;        // "pos"

    void Release();                         // both freed and nulled
};
