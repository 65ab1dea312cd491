#pragma once

// The texture layers of a terrain data asset: per layer its textures and tiling, the alphamap
// textures that weight the layers (layer k in channel k % 4 of alphamap k / 4, channels r, g, b, a),
// and the two maps made from them on the CPU: the base map (the blended colour of the whole terrain,
// drawn at a distance) and the specular-metallic base map. The base map is made again when it is
// marked dirty (the terrain manager asks each frame a terrain is drawn), when the resolutions or the
// layers change and when the project's colour space changes. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <vector>

class TerrainData;
class Texture2D;
struct ColorRGBAf;

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15.0f, 15.0f);
    Vector2f tileOffset = Vector2f(0.0f, 0.0f);
    Vector4f specularMetallic = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);   // specular colour, metallic in w
    float smoothness = 0.0f;

    static const char* GetTypeString()  { return "SplatPrototype"; }
    static bool MightContainPPtr()      { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize");
        transfer.Transfer(tileOffset, "tileOffset");
        transfer.Transfer(specularMetallic, "specularMetallic");
        transfer.Transfer(smoothness, "smoothness");
    }
};

class SplatDatabase
{
public:
    static constexpr int kMinResolution = 16, kMaxResolution = 2048;

    explicit SplatDatabase(TerrainData* owner) : m_Owner(owner) {}
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    // After load: every alphamap the layers need exists, and the base maps are made.
    void AwakeFromLoad();
    // Destroys the two base maps.
    void Cleanup();

    int  GetLayerCount() const                              { return int(m_Splats.size()); }
    // ceil(layers / 4).
    int  GetExpectedAlphamapCount() const                   { return (GetLayerCount() + 3) / 4; }
    int  GetAlphamapCount() const                           { return int(m_AlphaTextures.size()); }
    // The alphamap of the slot, or null (also for a slot past the list).
    Texture2D* GetAlphamapTexture(int index) const;
    // Makes the alphamaps that are missing (null or unresolved slots, slots past a short list):
    // the first all weight on layer 0, the others none.
    void InitializeAlphamaps();
    // Clamped to 16..2048; every alphamap is resized and refilled (painted weights are lost).
    void SetAlphamapResolution(int resolution);
    void SetBaseMapResolution(int resolution);
    // Weights 0..1 of the block, laid out [row][column][layer]; false, logged and nothing done for
    // a block outside the alphamaps or an output shorter than width × height × layers.
    bool GetAlphamaps(int x, int y, int width, int height, float* out, size_t outCount) const;
    bool SetAlphamaps(int x, int y, int width, int height, const float* weights, size_t count);
    // The layers: alphamaps are added or destroyed to match, then the base map is made.
    void SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes);
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }

    // The base map, made first when the colour space changed since; null before it exists.
    Texture2D* GetBasemap();
    Texture2D* GetSpecularMetallicBasemap() const;
    bool IsBasemapDirty() const                             { return m_BasemapDirty; }
    void SetBasemapDirty(bool dirty)                        { m_BasemapDirty = dirty; }
    void RecalculateBasemapIfDirty();
    // Whether the splat materials have "_Metallic0" / "_Smoothness0"; a change dirties the base map.
    void SetUsesMetallic(bool uses);
    void SetUsesSmoothness(bool uses);
    // Makes both base maps (BasemapGeneration.cpp); false, logged, when they cannot be made.
    bool GenerateBasemap();
    // Every layer's texture and every alphamap resolve.
    bool SplatTexturesAreReady() const;
    // The weights as bytes [alphamap row][column][layer] (resolution² × layers), after checking
    // the alphamaps against the resolution (which follows the first alphamap's width).
    void GetAlphamapBytes(std::vector<uint8_t>& out);

    TerrainData* GetOwner() const                           { return m_Owner; }
    std::vector<SplatPrototype>& GetSplatPrototypes()       { return m_Splats; }
    std::vector<PPtr<Texture2D>>& GetAlphaTextures()        { return m_AlphaTextures; }
    int  GetAlphamapResolution() const                      { return m_AlphamapResolution; }
    int  GetBaseMapResolution() const                       { return m_BaseMapResolution; }
    int  GetColorSpace() const                              { return m_ColorSpace; }   // -1 before a base map was made
    bool GetMaterialRequiresMetallic() const                { return m_MaterialRequiresMetallic; }
    bool GetMaterialRequiresSmoothness() const              { return m_MaterialRequiresSmoothness; }

    static const char* GetTypeString()  { return "SplatDatabase"; }
    static bool MightContainPPtr()      { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        transfer.Transfer(m_MaterialRequiresMetallic, "m_MaterialRequiresMetallic");
        transfer.Transfer(m_MaterialRequiresSmoothness, "m_MaterialRequiresSmoothness");
        transfer.Align();
    }

private:
    Texture2D* AllocateAlphamap(const ColorRGBAf& color);
    int  GetOwnerID() const;                        // the context of every message
    // Whether the block lies in the alphamaps and weightCount covers its layers; logged when not.
    bool IsBlockInside(int x, int y, int width, int height, size_t weightCount) const;

    TerrainData* m_Owner;
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    int  m_AlphamapResolution = 512;
    int  m_BaseMapResolution = 512;
    int  m_ColorSpace = -1;
    bool m_MaterialRequiresMetallic = true;
    bool m_MaterialRequiresSmoothness = true;
    Texture2D* m_Basemap = nullptr;
    Texture2D* m_SpecularMetallicBasemap = nullptr;
    bool m_BasemapDirty = true;
};
