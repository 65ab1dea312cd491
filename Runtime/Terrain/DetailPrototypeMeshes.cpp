// The set-up of the detail prototypes: each one's mesh from its prefab's mesh, or a unit quad
// for a texture, and the grass atlas that holds the textures of all of them, so that one material
// per render mode draws every kind of detail object. A loaded asset's atlas is packed on the
// loading thread and finished by the first refresh.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Graphics/Textures/TexturePacker.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainHideFlags.h"
#include "Runtime/Threads/Thread.h"

namespace
{
const int kAtlasMaximumSize = 2048;
const int kClampWrapMode = 1;

// The unit quad of a textured prototype: bottom left, top left, top right, bottom right, the
// bottom darker and transparent.
const Vector3f kQuadVertices[4] = {Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(-0.5f, 1.0f, 0.0f), Vector3f(0.5f, 1.0f, 0.0f), Vector3f(0.5f, 0.0f, 0.0f)};
const Vector2f kQuadUVs[4] = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, 0.0f)};
const ColorRGBA32 kQuadColors[4] = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                    ColorRGBA32(160, 160, 160, 0)};
const uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

void FreeRectangles(dynamic_array<Rectf>& rectangles)
{
    dynamic_array<Rectf> none(kMemGfxThread);
    none.swap(rectangles);
}

// A prototype that cannot be set up yields no geometry.
void ClearGeometry(DetailPrototype& prototype)
{
    prototype.vertices.clear();
    prototype.normals.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// The prefab's mesh into the prototype, and its material's texture; false when the prefab does
// not hold one renderer with one material over a mesh of vertices, UVs and triangles.
bool CopyPrefabMesh(Tolva::GameObject& prefab, DetailPrototype& prototype, Texture2D*& texture)
{
    Renderer* renderer = prefab.QueryComponent<Renderer>();
    if (renderer == nullptr || renderer->GetMaterialCount() != 1)
        return false;
    Tolva::Material* material = renderer->GetMaterial(0);
    MeshFilter* filter = prefab.QueryComponent<MeshFilter>();
    Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
    if (material == nullptr || mesh == nullptr)
        return false;
    const size_t count = mesh->GetVertexCount();
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    // 16-bit indices name at most 65536 vertices.
    if (count == 0 || count > 65536 || !mesh->HasChannel(kShaderChannelTexCoord0) || triangles.empty())
        return false;
    prototype.vertices.resize(count);
    mesh->ExtractVertexArray(prototype.vertices.data());
    prototype.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
    if (mesh->HasChannel(kShaderChannelColor))
        mesh->ExtractColorArray(prototype.colors.data());
    prototype.normals.assign(count, Vector3f(0.0f, 1.0f, 0.0f));
    if (mesh->HasChannel(kShaderChannelNormal))
        mesh->ExtractNormalArray(prototype.normals.data());
    prototype.uvs.resize(count);
    mesh->ExtractUvArray(0, reinterpret_cast<float*>(prototype.uvs.data()), 2);
    prototype.triangles.assign(triangles.begin(), triangles.end());
    texture = dynamic_cast<Texture2D*>(static_cast<Object*>(material->GetTexture("_MainTex")));
    return true;
}
}

DetailDatabase::~DetailDatabase()
{
    Cleanup();
}

void DetailDatabase::Cleanup()
{
    if (m_AtlasTexture != nullptr)
        DestroySingleObject(m_AtlasTexture);
    m_AtlasTexture = nullptr;
    FreeRectangles(m_PreloadAtlasRects);
}

void DetailDatabase::SetupPrototypeMeshes(std::vector<Texture2D*>& textures)
{
    const bool swizzled = GetGraphicsCaps().needsToSwizzleVertexColors;
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        ClearGeometry(prototype);
        textures[i] = nullptr;
        Tolva::GameObject* prefab = prototype.prototype;
        if (prototype.usePrototypeMesh != 0 && prefab != nullptr)
        {
            if (!CopyPrefabMesh(*prefab, prototype, textures[i]))
            {
                ClearGeometry(prototype);
                textures[i] = nullptr;
            }
            continue;
        }
        Texture2D* texture = prototype.prototypeTexture;
        if (prototype.usePrototypeMesh != 0 || texture == nullptr)
            continue;
        prototype.vertices.assign(kQuadVertices, kQuadVertices + 4);
        prototype.uvs.assign(kQuadUVs, kQuadUVs + 4);
        prototype.colors.assign(kQuadColors, kQuadColors + 4);
        if (swizzled)
            for (ColorRGBA32& c : prototype.colors)
                std::swap(c.r, c.b);
        prototype.triangles.assign(kQuadTriangles, kQuadTriangles + 6);
        textures[i] = texture;
    }
}

void DetailDatabase::PackAtlas(Texture2D* const* textures, Rectf* rectangles, int count, bool upload)
{
    bool gamma = false;
    for (int i = 0; i < count; ++i)
        gamma = gamma || (textures[i] != nullptr && textures[i]->GetStoredColorSpace() != kTexColorSpaceLinear);
    m_AtlasTexture->SetStoredColorSpaceNoDirtyNoApply(gamma ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
    PackTextureAtlasSimple(m_AtlasTexture, kAtlasMaximumSize, count, textures, rectangles, 0, upload, false);
}

void DetailDatabase::RemapPrototypeUVs(const Rectf* rectangles)
{
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(uv.x * rectangles[i].width + rectangles[i].x, uv.y * rectangles[i].height + rectangles[i].y);
}

void DetailDatabase::AwakeFromLoadThreaded()
{
    m_PrototypesDirty = true;
    PrepareAtlasOnLoadingThread();
}

// Only the new atlas, the stored list and the rectangles are touched here. The atlas gets no
// instance ID, so nothing else can reach it before the main thread finishes it. A list that does
// not name one texture per prototype, or names one not loaded yet, leaves the atlas to the main
// thread.
void DetailDatabase::PrepareAtlasOnLoadingThread()
{
    const size_t count = m_PreloadTextureAtlasData.size();
    if (count == 0 || count != m_DetailPrototypes.size() || m_AtlasTexture != nullptr)
        return;
    const bool threaded = !Thread::CurrentThreadIsMainThread();
    std::vector<Texture2D*> textures(count, nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        Object* object = InstanceIDToObjectPartiallyLoadedThreadSafe(m_PreloadTextureAtlasData[i].GetInstanceID(), threaded);
        if (object == nullptr || !object->IsDerivedFrom(Texture2D::GetClassIDStatic()))
            return;
        textures[i] = static_cast<Texture2D*>(object);
    }
    Texture2D* atlas = static_cast<Texture2D*>(Texture2D::PRODUCE(kMemBaseObject, kObjectCreateFromLoadingThread));
    if (atlas == nullptr)
        return;
    Object::CalculateCachedClassID(atlas);
    atlas->Reset();
    atlas->AwakeFromLoadThreaded();
    atlas->SetHideFlags(kTerrainHideFlags);
    m_AtlasTexture = atlas;
    m_PreloadAtlasRects.resize_initialized(count);
    PackAtlas(textures.data(), m_PreloadAtlasRects.data(), int(count), false);
}

// The atlas the loading thread packed: registered, clamped, its rectangles placing the UVs, then
// uploaded. False, the atlas registered all the same, when its rectangles do not fit the
// prototypes.
bool DetailDatabase::FinishPreloadedAtlas()
{
    Object::AllocateAndAssignInstanceID(m_AtlasTexture);
    m_AtlasTexture->SetWrapMode(kClampWrapMode);
    const bool fits = m_PreloadAtlasRects.size() == m_DetailPrototypes.size();
    if (fits)
        RemapPrototypeUVs(m_PreloadAtlasRects.data());
    FreeRectangles(m_PreloadAtlasRects);
    if (fits)
        ApplyAtlasTexture(m_AtlasTexture, false);
    return fits;
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> textures(m_DetailPrototypes.size(), nullptr);
    SetupPrototypeMeshes(textures);
    if (m_AtlasTexture != nullptr && !m_AtlasTexture->IsInstanceIDCreated() && FinishPreloadedAtlas())
    {
        m_PrototypesDirty = false;
        return;
    }
    if (m_AtlasTexture == nullptr)
    {
        m_AtlasTexture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        if (m_AtlasTexture == nullptr)
        {
            ErrorString("The grass atlas texture could not be made: the details are drawn untextured");
            m_PrototypesDirty = false;
            return;
        }
        m_AtlasTexture->Reset();
        m_AtlasTexture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_AtlasTexture->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipmapFlag, 1);
        m_AtlasTexture->SetHideFlags(kTerrainHideFlags);
        m_AtlasTexture->SetWrapMode(kClampWrapMode);
    }
    std::vector<Rectf> rectangles(textures.size());
    PackAtlas(textures.data(), rectangles.data(), int(textures.size()), true);
    RemapPrototypeUVs(rectangles.data());
    m_PrototypesDirty = false;
}
