#pragma once

// The detail objects of a terrain data asset as they are stored: a grid of patches holding per
// detail layer one count per cell, the detail kinds, the waving-grass settings and, in the same
// record, the tree database's lists.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class Mesh;
class TerrainData;
class Texture2D;
namespace Tolva { class GameObject; }

struct DetailPatch
{
    AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    bool dirty = false;                         // a count changed since the users were told
    std::vector<uint8_t> layerIndices;          // the detail prototypes with a layer in the patch
    std::vector<uint8_t> numberOfObjects;       // per layer, one count per cell

    static const char* GetTypeString()  { return "DetailPatch"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Align();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.Align();
    }
};

// How a detail prototype's instances are built: billboard quads that the shader turns towards the
// camera, meshes lit with their own normals, or meshes lit with the terrain's normal.
enum DetailRenderMode { kDetailModeBillboard = 0, kDetailModeLitMesh = 1, kDetailModeGrassMesh = 2, kDetailModeCount = 3 };

struct DetailPrototype
{
    PPtr<Tolva::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor = ColorRGBAf(67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    ColorRGBAf dryColor = ColorRGBAf(205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f);
    float lightmapFactor = 1.0f;
    int renderMode = 2;
    int usePrototypeMesh = 0;

    // Run time, made by the prototype refresh: the mesh every instance copies (empty when the
    // prototype could not be set up), its UVs inside the grass atlas.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;

    // Data stored before "usePrototypeMesh": a mesh is used when the prototype reference resolves.
    void UpgradeFromVersion1();

    static const char* GetTypeString()  { return "DetailPrototype"; }
    static bool MightContainPPtr()      { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        transfer.TransferWithTypeString(healthyColor, "healthyColor", "ColorRGBA");
        transfer.TransferWithTypeString(dryColor, "dryColor", "ColorRGBA");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
        if (transfer.IsReading() && transfer.IsOldVersion(1))
            UpgradeFromVersion1();
    }
};

// The grid: m_PatchCount² patches (patch (x, y) at x + y × m_PatchCount) of m_PatchSamples² cells
// each; cell (cx, cy) lies along the terrain's x and z. The rectangle operations take buffers in
// rows of totalWidth: cell (cx, cy) at (cx − xBase) + (cy − yBase) × totalWidth.
class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TreeDatabase* trees) : m_Owner(owner), m_TreeDatabase(trees) {}
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;
    // Destroys the grass atlas, also one the loading thread left unfinished.
    void Cleanup();

    // Patch count r / p and p samples a patch (p kept to 8..1000, the count to 10000); every patch
    // starts empty and nobody is told. False, logged and nothing changed, for p ≤ 0 and for a grid
    // of more than 2²¹ patches.
    bool SetDetailResolution(int resolution, int resolutionPerPatch);
    int  GetResolution() const                              { return m_PatchCount * m_PatchSamples; }

    // The prototypes with a layer in a patch the rectangle touches, ascending, into out when given
    // (room for every prototype); their number. 0, logged, without patches.
    int  GetSupportedLayers(int xBase, int yBase, int totalWidth, int totalHeight, int* out) const;
    // The rectangle's counts of one prototype into out (count entries); cells of patches without
    // its layer are left as they were. False, logged, without patches or for a short buffer.
    bool GetLayers(int xBase, int yBase, int totalWidth, int totalHeight, int detailIndex, int* out, size_t count) const;
    // Writes the rectangle's counts of one prototype (kept to 0..255), drops layers left all zero,
    // marks the changed patches, tells the users (kChangedDetailPatches) and clears the marks.
    // False, logged and nothing changed, for a prototype index past the list or past 255, without
    // patches, or for a short buffer.
    bool SetLayers(int xBase, int yBase, int totalWidth, int totalHeight, int detailIndex, const int* values, size_t count);

    void ResetDirtyDetails();
    bool PatchIsEmpty(int x, int y) const                   { return m_Patches[size_t(x + y * m_PatchCount)].layerIndices.empty(); }
    bool PatchIsDirty(int x, int y) const                   { return m_Patches[size_t(x + y * m_PatchCount)].dirty; }

    // Replaces the prototypes, drops the layers of prototypes that no longer exist, sets the
    // prototypes up again and tells the users (kChangedRebuildAll).
    void SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes);
    void RemoveDetailPrototype(int index);
    // Drops the layers naming prototypes past the list, logging each such index once.
    void RemoveInvalidLayers();
    bool ArePrototypesDirty() const                         { return m_PrototypesDirty; }

    // Gives every prototype its mesh (a prefab's mesh, or a unit quad for a texture), packs the
    // prototypes' textures into the grass atlas and moves their UVs into it. A prototype that
    // cannot be set up is left without geometry.
    // The first refresh after a load finishes the atlas the loading thread packed (its
    // rectangles placing the UVs) instead of packing it again; every later one packs anew into the
    // same texture.
    void RefreshPrototypes();
    void RefreshPrototypesIfDirty()                         { if (m_PrototypesDirty) RefreshPrototypes(); }
    void RefreshPrototypesOnAwake()                         { RefreshPrototypes(); }
    Texture2D* GetAtlasTexture() const                      { return m_AtlasTexture; }
    // On the loading thread, once the database is read: marks the prototypes dirty and, when
    // every texture of the stored atlas list (one per prototype) is loaded, packs them into a new
    // atlas that gets its instance ID at the main thread's first refresh.
    void AwakeFromLoadThreaded();
    // The atlas rectangles the loading thread packed, one per prototype, until the first refresh.
    const dynamic_array<Rectf>& GetPreloadAtlasRects() const { return m_PreloadAtlasRects; }

    // The mesh of every instance of the render mode's prototypes in patch (x, y), in the
    // terrain's space over a terrain of the size; a new mesh the caller owns, or null when the
    // patch has none. At most 65000 vertices, warned about beyond.
    Mesh* BuildPatchMesh(int x, int y, const Vector3f& terrainSize, int mode, float density);
    void  CountPatchGeometry(const DetailPatch& patch, int mode, float density, int& vertexCount, int& indexCount) const;
    // Instances of a cell of local (x, y) holding count, thinned to the density by ordered dither.
    static int InstanceCount(int x, int y, int count, float density);

    void SetWavingGrassTint(const ColorRGBAf& tint)         { m_WavingGrassTint = tint; }
    void SetWavingGrassStrength(float strength)             { m_WavingGrassStrength = strength; }
    void SetWavingGrassAmount(float amount)                 { m_WavingGrassAmount = amount; }
    void SetWavingGrassSpeed(float speed)                   { m_WavingGrassSpeed = speed; }

    TerrainData* GetOwner() const                           { return m_Owner; }
    std::vector<DetailPatch>& GetPatches()                  { return m_Patches; }
    std::vector<DetailPrototype>& GetDetailPrototypes()     { return m_DetailPrototypes; }
    int  GetPatchCount() const                              { return m_PatchCount; }
    int  GetPatchSamples() const                            { return m_PatchSamples; }
    const ColorRGBAf& GetWavingGrassTint() const            { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const                    { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const                      { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const                       { return m_WavingGrassSpeed; }
    std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }

    static const char* GetTypeString()  { return "DetailDatabase"; }
    static bool MightContainPPtr()      { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Patches, "m_Patches");
        transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
        transfer.Transfer(m_PatchCount, "m_PatchCount");
        transfer.Transfer(m_PatchSamples, "m_PatchSamples");
        transfer.Transfer(m_RandomRotations, "m_RandomRotations");
        transfer.TransferWithTypeString(m_WavingGrassTint, "WavingGrassTint", "ColorRGBA");
        transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
        transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
        transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
        transfer.Transfer(m_TreeDatabase->GetTreeInstances(), "m_TreeInstances");
        transfer.Transfer(m_TreeDatabase->GetTreePrototypes(), "m_TreePrototypes");
        if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
            m_TreeDatabase->SetNeedsScaledPrototypeUpgrade(true);
        transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
    }

private:
    TerrainData* m_Owner;
    TreeDatabase* m_TreeDatabase;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    std::vector<Vector3f> m_RandomRotations;
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7f, 0.6f, 0.5f, 0.0f);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    dynamic_array<Rectf> m_PreloadAtlasRects = dynamic_array<Rectf>(kMemGfxThread);
    bool m_PrototypesDirty = true;
    Texture2D* m_AtlasTexture = nullptr;
    Rand m_Random;

    // The first and last patch of a rectangle; false, logged, without patches.
    struct PatchRange { int minX, minY, maxX, maxY; };
    bool GetPatchRange(int xBase, int yBase, int totalWidth, int totalHeight, PatchRange& range) const;
    template<class Visit>
    void WalkRectangle(int xBase, int yBase, int totalWidth, int totalHeight, const PatchRange& range, Visit visit) const;
    int  GetOwnerID() const;
    void SetupPrototypeMeshes(std::vector<Texture2D*>& textures);
    void PrepareAtlasOnLoadingThread();
    bool FinishPreloadedAtlas();
    void PackAtlas(Texture2D* const* textures, Rectf* rectangles, int count, bool upload);
    void RemapPrototypeUVs(const Rectf* rectangles);
    void FillPatchMesh(Mesh& mesh, int x, int y, const Vector3f& terrainSize, int mode, float density, int vertexCount, int indexCount);
};
