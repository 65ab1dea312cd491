#pragma once

// The texture layers of a terrain data asset as they are stored: per layer its textures and
// tiling, the alpha maps that weight the layers, and the sizes and colour space of the maps made
// from them.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

#include <vector>

class TerrainData;
class Texture2D;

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
    explicit SplatDatabase(TerrainData* owner) : m_Owner(owner) {}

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
    TerrainData* m_Owner;
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    int  m_AlphamapResolution = 512;
    int  m_BaseMapResolution = 512;
    int  m_ColorSpace = -1;
    bool m_MaterialRequiresMetallic = true;
    bool m_MaterialRequiresSmoothness = true;
};
