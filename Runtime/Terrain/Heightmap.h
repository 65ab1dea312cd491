#pragma once

// A terrain's height samples: m_Width × m_Height signed 16-bit heights, sample (x, z) at
// m_Heights[z × m_Width + x], a stored height h lying at h × m_Scale.y / 32766 above the terrain;
// m_Scale.x and m_Scale.z are the spacing of the samples along x and z. It keeps the kit height
// field made from it (by the terrain manager, on first use) and the list of the terrain colliders
// built over it; after its samples or size change it drops the height field and rebuilds each
// listed collider once. Main thread only.

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Collider;
class TerrainData;
struct KitMesh;

class Heightmap
{
public:
    static constexpr float kMaxHeight = 32766.0f;   // the stored height of the terrain's full height

    explicit Heightmap(TerrainData* owner = nullptr) : m_Owner(owner) {}
    ~Heightmap();                                   // releases the height field
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    int   GetWidth() const                          { return m_Width; }
    int   GetHeight() const                         { return m_Height; }
    const Vector3f& GetScale() const                { return m_Scale; }
    float GetThickness() const                      { return m_Thickness; }
    const std::vector<int16_t>& GetHeights() const  { return m_Heights; }
    int16_t GetSample(int x, int z) const           { return m_Heights[size_t(z) * size_t(m_Width) + size_t(x)]; }
    TerrainData* GetOwner() const                   { return m_Owner; }

    // New samples (width × height of them, false and nothing changed when the count differs) or a
    // new spacing; then the colliders are rebuilt.
    bool  SetSamples(int width, int height, const std::vector<int16_t>& heights);
    void  SetScale(const Vector3f& scale);

    // The kit height field, null until the terrain manager builds it.
    KitMesh* GetHeightField() const                 { return m_HeightField; }
    void  SetHeightField(KitMesh* field)            { m_HeightField = field; }
    void  ReleaseHeightField();

    // The terrain colliders built over this heightmap, front first.
    List<ListNode<Collider>>& GetColliders()        { return m_Colliders; }
    // Each listed collider's Create (its successor taken before the call).
    void  RebuildColliders();

    static const char* GetTypeString()  { return "Heightmap"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Heights, "m_Heights");
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Thickness, "m_Thickness");
        transfer.Transfer(m_Scale, "m_Scale");
    }

private:
    TerrainData* m_Owner;
    std::vector<int16_t> m_Heights;
    int   m_Width = 0;
    int   m_Height = 0;
    float m_Thickness = 1.0f;
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    KitMesh* m_HeightField = nullptr;
    List<ListNode<Collider>> m_Colliders;
};
