/*
 * Draws a terrain's mesh trees as meshes near the camera and as billboards farther out, and passes
 * LOD-group trees on to TreeLODTrees. Render first carries out pending rebuilds, then culls the
 * billboard tree into m_Culling, queues billboard meshes on the camera and shows the near trees
 * with their own shader values. Those mesh nodes reach culling through CollectTreeRenderers, so it
 * has to run after Render. UpdateTreeInstance only sets flags for rebuilds, while InjectTree
 * changes the billboard tree at once. Leaf meshes are kept between frames, keyed by the address of
 * their leaf.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/WindManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Terrain/BillboardBatch.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainHideFlags.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeLODTrees.h"

#include <algorithm>
#include <cmath>

namespace
{
using Tintforge::FastPropertyName;

constexpr float kDegreesToRadians = 0.01745329238474369f;

struct TreeProperties
{
    FastPropertyName bendTree{"_TerrainEngineBendTree"};
    FastPropertyName instanceColor{"_TreeInstanceColor"};
    FastPropertyName instanceScale{"_TreeInstanceScale"};
    FastPropertyName squashPlaneNormal{"_SquashPlaneNormal"};
    FastPropertyName squashAmount{"_SquashAmount"};
    FastPropertyName wind{"_Wind"};
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName cameraRight{"_TreeBillboardCameraRight"};
    FastPropertyName cameraUp{"_TreeBillboardCameraUp"};
    FastPropertyName cameraFront{"_TreeBillboardCameraFront"};
    FastPropertyName cameraPos{"_TreeBillboardCameraPos"};
    FastPropertyName distances{"_TreeBillboardDistances"};
};

// The names are made at the first call and shared from then on, unlike the light names below,
// which exist from start-up.
const TreeProperties& GetTreeProperties()
{
    static const TreeProperties kProperties;
    return kProperties;
}

// Both name arrays below list one name per light slot, so a larger count needs more names in each.
constexpr int kTreeLightCount = 4;

struct TreeLightProperties
{
    FastPropertyName directions[kTreeLightCount] = {FastPropertyName("_TerrainTreeLightDirections0"), FastPropertyName("_TerrainTreeLightDirections1"),
                                                    FastPropertyName("_TerrainTreeLightDirections2"), FastPropertyName("_TerrainTreeLightDirections3")};
    FastPropertyName colors[kTreeLightCount] = {FastPropertyName("_TerrainTreeLightColors0"), FastPropertyName("_TerrainTreeLightColors1"),
                                                FastPropertyName("_TerrainTreeLightColors2"), FastPropertyName("_TerrainTreeLightColors3")};
};

// Interned at start-up, with the other global names the shaders read.
const TreeLightProperties kTreeLightProperties;

// Makes an empty mesh by hand, so Reset and AwakeFromLoad are called here to finish what Produce
// began. The caller has to destroy it with DestroySingleObject; null means it could not be made.
Mesh* CreateBillboardMesh()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kTerrainHideFlags);
    mesh->SetName("tree billboard");
    return mesh;
}

// The billboards' material, of the billboard shader or, when the game lacks it, of "Diffuse".
Tolva::Material* CreateBillboardMaterial()
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(TolvaStr("Hidden/TerrainEngine/BillboardTree")) : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
        shader = mapper != nullptr ? mapper->FindShader(TolvaStr("Diffuse")) : nullptr;
    }
    // Without either shader there is no material, HasBillboards stays false and Render draws trees
    // as meshes only.
    return shader != nullptr ? Tolva::Material::CreateMaterial(*shader, kTerrainHideFlags) : nullptr;
}

bool HasUsablePrototype(const TreeDatabase& trees)
{
    for (const TreeDatabase::Prototype& prototype : trees.GetPrototypes())
        if (prototype.type != TreeDatabase::Prototype::kNotSetUp)
            return true;
    return false;
}
}

TreeRenderer::TreeRenderer(TreeDatabase& trees, const Vector3f& terrainPosition)
    : m_Trees(nullptr)
    , m_Space{terrainPosition, Vector3f(0.0f, 0.0f, 0.0f)}
    , m_NeedsRebuild(false)
    , m_NeedsBillboardTree(false)
    , m_LastColorSpace(GetActiveColorSpace())
    , m_BillboardProperties(kMemTerrain)
{
    // Leaving m_Trees null turns this renderer off. m_LODTrees is empty then too, which is why the
    // methods that reach it test m_Trees first.
    if (!HasUsablePrototype(trees) || trees.GetOwner() == nullptr)
        return;
    m_Trees = &trees;
    // The size has to be set before the two builds below: both place trees by it, and TreeLODTrees
    // keeps a TreeSpace of its own.
    m_Space.size = trees.GetOwner()->GetHeightmap().GetSize();
    m_BillboardMaterial = CreateBillboardMaterial();
    m_BillboardTree = BuildBillboardTree(trees.GetTreeInstances(), trees.GetPrototypes(), m_Space, kTreeLeafCapacity);
    m_LODTrees.reset(new TreeLODTrees(trees, m_Space));
    m_LODTrees->Reload();
}

// The meshes and the material are engine objects made by this renderer, and dropping the members
// that refer to them would not destroy them.
TreeRenderer::~TreeRenderer()
{
    DestroyBillboardMeshes();
    if (Tolva::Material* material = m_BillboardMaterial)
        DestroySingleObject(material);
}

void TreeRenderer::CollectTreeRenderers(const CullingParameters& parameters, const void* camera, int layer, dynamic_array<SceneNode>& nodes,
                                        dynamic_array<AABB>& bounds, LODDataArray* sets, size_t setCount)
{
    if (m_Trees != nullptr)
        m_LODTrees->CollectNodes(parameters, camera, layer, nodes, bounds, sets, setCount);
}

size_t TreeRenderer::PrepareNodesForRender(const int32_t* visible, size_t count)
{
    return m_Trees != nullptr ? m_LODTrees->PrepareNodesForRender(visible, count) : 0;
}

void TreeRenderer::SetTreeLightProbes(int first, int count)
{
    if (m_Trees != nullptr)
        m_LODTrees->SetTreeLightProbes(first, count);
}

void TreeRenderer::UpdateTreeInstance(int instance)
{
    // With a rebuild pending the nodes may stand for trees the list no longer holds.
    if (m_Trees == nullptr || m_NeedsRebuild || instance < 0 || size_t(instance) >= m_Trees->GetTreeInstances().size())
        return;
    // A tree that changed between a LOD-group and another prototype is drawn anew.
    if (!m_LODTrees->UpdateTreeInstance(instance))
        m_NeedsRebuild = true;
    // Leaf meshes hold the old quad of a changed mesh tree. Setting a flag instead of rebuilding
    // here means that a thousand changed trees still cost one rebuild, in the next Render.
    const int prototype = m_Trees->GetTreeInstances()[size_t(instance)].index;
    if (prototype >= 0 && size_t(prototype) < m_Trees->GetPrototypes().size() &&
        m_Trees->GetPrototypes()[size_t(prototype)].type == TreeDatabase::Prototype::kMeshTree)
        m_NeedsBillboardTree = true;
}

// Must run before m_BillboardTree is replaced. The map's keys are leaf addresses, and a new leaf
// could be allocated at an old address and pick up the wrong mesh.
void TreeRenderer::DestroyLeafBatches()
{
    for (auto& batch : m_LeafBatches)
        if (Mesh* mesh = batch.second.mesh)
            DestroySingleObject(mesh);
    m_LeafBatches.clear();
}

void TreeRenderer::DestroyBillboardMeshes()
{
    DestroyLeafBatches();
    if (Mesh* loose = m_LooseBillboards)
        DestroySingleObject(loose);
    // With the reference empty, QueueBillboards makes a new mesh the next time it has loose
    // billboards.
    m_LooseBillboards = PPtr<Mesh>();
}

void TreeRenderer::InjectTree()
{
    if (m_Trees == nullptr || m_Trees->GetTreeInstances().empty())
        return;
    // Comes before the type test because LOD-group trees need their group and nodes too; only the
    // billboard tree is limited to mesh trees.
    m_LODTrees->InjectTree();
    const TreeInstance& tree = m_Trees->GetTreeInstances().back();
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees->GetPrototypes();
    if (tree.index < 0 || size_t(tree.index) >= prototypes.size() || prototypes[size_t(tree.index)].type != TreeDatabase::Prototype::kMeshTree)
        return;
    // Inserting returns the leaf that took the tree, so that just one batch has to be dropped.
    // Null, also used when there is no billboard tree yet, leads to a full build.
    BillboardTreeNode* leaf = m_BillboardTree != nullptr ? InsertIntoBillboardTree(*m_BillboardTree, m_Trees->GetTreeInstances(), m_Trees->GetPrototypes(), m_Space, kTreeLeafCapacity) : nullptr;
    if (leaf == nullptr)
    {
        DestroyLeafBatches();
        m_BillboardTree = BuildBillboardTree(m_Trees->GetTreeInstances(), m_Trees->GetPrototypes(), m_Space, kTreeLeafCapacity);
        return;
    }
    // The leaf's mesh lacks the new tree's quad. Erasing the batch makes QueueBillboards build it
    // again when the leaf is next in view; a leaf without a batch needs nothing.
    auto batch = m_LeafBatches.find(leaf);
    if (batch == m_LeafBatches.end())
        return;
    if (Mesh* mesh = batch->second.mesh)
        DestroySingleObject(mesh);
    m_LeafBatches.erase(batch);
}

// The answer also sets how far meshes reach, since ComputeDistances cuts the tree distance when
// there are no billboards.
bool TreeRenderer::HasBillboards() const
{
    return m_Imposter != nullptr && m_Imposter->IsSupported() && m_Imposter->GetTexture() != nullptr &&
           static_cast<Tolva::Material*>(m_BillboardMaterial) != nullptr;
}

// Fills the sheet that QueueBillboardMesh gives to each billboard renderer, so it has to run
// before QueueBillboards. The axes come from the imposter, not from the camera, to match the view
// its pictures stand for.
void TreeRenderer::SetBillboardCameraProperties(const Camera& camera, float treeDistanceSq)
{
    if (m_Imposter == nullptr || !m_Imposter->IsSupported())
        return;
    const TreeProperties& names = GetTreeProperties();
    const Matrix4x4f& axes = m_Imposter->GetCameraToWorldMatrix();
    float pitchOffset = 0.0f, squashScale = 0.0f;
    m_Imposter->GetBillboardParams(pitchOffset, squashScale);
    const Vector3f right = axes.GetAxisX(), up = axes.GetAxisY(), front = axes.GetAxisZ();
    const Vector3f eye = camera.GetPosition();
    m_BillboardProperties.Clear(true);
    m_BillboardProperties.Reserve(5);
    // The fourth components carry extra values: the squash scale travels with the up axis and the
    // pitch offset with the camera position. The distance is passed squared.
    m_BillboardProperties.SetVector(names.cameraRight.index, Vector4f(right.x, right.y, right.z, 0.0f), false);
    m_BillboardProperties.SetVector(names.cameraUp.index, Vector4f(up.x, up.y, up.z, squashScale), false);
    m_BillboardProperties.SetVector(names.cameraFront.index, Vector4f(front.x, front.y, front.z, 0.0f), false);
    m_BillboardProperties.SetVector(names.cameraPos.index, Vector4f(eye.x, eye.y, eye.z, pitchOffset), false);
    m_BillboardProperties.SetVector(names.distances.index, Vector4f(treeDistanceSq, 0.0f, 0.0f, 0.0f), false);
    m_BillboardProperties.ComputeHash();
}

void TreeRenderer::QueueBillboardMesh(Camera& camera, Mesh& mesh, int layer)
{
    MeshIntermediateRenderer* renderer = TOLVA_NEW(MeshIntermediateRenderer, kMemRenderer)();
    // The identity matrix leaves the vertices where they are, so the mesh must already hold its
    // quads in world space.
    renderer->Initialize(Matrix4x4f::identity, &mesh, mesh.GetLocalAABB(), m_BillboardMaterial, layer, kShadowCastingOn, true, 0);
    renderer->CopyCustomPropertiesFrom(m_BillboardProperties);
    camera.GetIntermediateRenderers().Add(renderer);
}

// Needs m_Trees and m_Imposter, which it doesn't test; Render calls it only when HasBillboards is
// true. Leaf batches keep one mesh per leaf across frames, while the loose billboards share one
// mesh that is written anew each time.
void TreeRenderer::QueueBillboards(Camera& camera, int layer)
{
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees->GetPrototypes();
    std::vector<TreeInstance>& instances = m_Trees->GetTreeInstances();
    const std::vector<Rectf>& pictures = m_Imposter->GetAreas();
    const Vector3f eye = camera.GetPosition();

    // Last frame's batches that are out of view now lose their mesh; the others keep it, and
    // their order of quads while the camera stays on the same side of them.
    for (auto& batch : m_LeafBatches)
        batch.second.drawn = false;
    for (const BillboardTreeNode* leaf : m_Culling.leafBatches)
    {
        // emplace leaves an existing entry untouched and returns it. A new entry starts with no
        // mesh and region -1, so it is built and sorted below.
        LeafBatch& batch = m_LeafBatches.emplace(leaf, LeafBatch{PPtr<Mesh>(), -1, false}).first->second;
        Mesh* mesh = batch.mesh;
        if (mesh == nullptr)
        {
            mesh = CreateBillboardMesh();
            // The entry keeps drawn at false, so the sweep below erases it and the next frame
            // tries again.
            if (mesh == nullptr)
                continue;
            batch.mesh = mesh;
            BuildBillboardMesh(*mesh, leaf->instances, instances, prototypes, pictures, m_Space, false);
            // A fresh mesh is in no sorted order yet; -1 makes the comparison below sort it, also
            // when an older batch lost its mesh.
            batch.region = -1;
        }
        batch.drawn = true;
        // The order of quads depends only on which of the regions around the leaf's box the camera
        // is in, so a camera moving within one region costs no sorting.
        const int region = GetRegionIndex3x3(leaf->bounds, eye);
        if (region != batch.region)
        {
            batch.region = region;
            SortBillboardMesh(*mesh, leaf->instances, instances, region);
        }
        QueueBillboardMesh(camera, *mesh, layer);
    }
    // erase returns the next entry, so the iterator moves forward only on the branch that keeps a
    // batch. The mesh is destroyed first, as erasing drops just the reference to it.
    for (auto it = m_LeafBatches.begin(); it != m_LeafBatches.end();)
    {
        if (it->second.drawn)
        {
            ++it;
            continue;
        }
        if (Mesh* mesh = it->second.mesh)
            DestroySingleObject(mesh);
        it = m_LeafBatches.erase(it);
    }

    // m_LooseBillboards is kept for a later frame that needs it.
    if (m_Culling.looseBillboards.empty())
        return;
    std::vector<int>& loose = m_Culling.looseBillboards;
    // Farthest first, so that nearer quads are drawn over farther ones: squared distances 400, 900
    // and 100 are ordered 900, 400, 100. The stable sort keeps equally distant trees in their
    // culled order, which avoids needless swaps.
    std::stable_sort(loose.begin(), loose.end(), [&instances](int a, int b) {
        return instances[size_t(a)].temporaryDistance > instances[size_t(b)].temporaryDistance;
    });
    Mesh* mesh = m_LooseBillboards;
    if (mesh == nullptr)
    {
        mesh = CreateBillboardMesh();
        if (mesh == nullptr)
            return;
        // Unlike the leaf meshes this one gets new contents on each call that has loose
        // billboards.
        mesh->MarkDynamic();
        m_LooseBillboards = mesh;
    }
    BuildBillboardMesh(*mesh, loose, instances, prototypes, pictures, m_Space, true);
    QueueBillboardMesh(camera, *mesh, layer);
}

// Writes up to four lights into the global shader values; further ones are ignored, so the
// caller's order decides which count. The pointers are used without a test and must not be null.
void TreeRenderer::SetTreeLights(const std::vector<Light*>& lights)
{
    ShaderPropertySheet& globals = GetDefaultPassContext().properties;
    const int count = int(std::min(lights.size(), size_t(kTreeLightCount)));
    for (int i = 0; i < count; ++i)
    {
        const Light& light = *lights[size_t(i)];
        const Transform* transform = light.GetGameObjectPtr() != nullptr ? light.GetGameObject().QueryComponentTransform() : nullptr;
        // A light without a transform is taken to shine along +z. The direction is stored negated,
        // pointing back towards the light.
        const Vector3f forward = transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : Vector3f(0.0f, 0.0f, 1.0f);
        const ColorRGBAf& color = light.GetSharedLightData().m_VertexLight.color;
        globals.SetVector(kTreeLightProperties.directions[i].index, Vector4f(-forward.x, -forward.y, -forward.z, 0.0f), false);
        globals.SetVector(kTreeLightProperties.colors[i].index, Vector4f(color.r, color.g, color.b, color.a), false);
    }
    // The globals outlive this call, so slots without a light are blackened to remove an earlier
    // camera's lights. With two lights, slots 2 and 3 get a zero colour; their directions stay as
    // they were, since a black light adds nothing.
    for (int i = count; i < kTreeLightCount; ++i)
        globals.SetVector(kTreeLightProperties.colors[i].index, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), false);
}

// Splits the range into meshes, a fade band and billboards. Tree distance 500, billboard distance
// 50 and fade 20 give meshes up to 70 with a band of 20, from 50 to 70. With a tree distance of 60
// the band shrinks to 10, and with 30 it is 0 and meshes end at 30. Without billboards nothing is
// drawn past the billboard distance, 50 here, and there is no fade.
TreeRenderer::Distances TreeRenderer::ComputeDistances(float treeDistance, float billboardDistance, float crossFadeLength, bool billboards)
{
    if (!billboards)
    {
        treeDistance = billboardDistance;
        crossFadeLength = 0.0f;
    }
    const float meshes = std::min(billboardDistance, treeDistance);
    const float band = std::min(std::max(crossFadeLength, 0.0f), std::max(treeDistance - meshes, 0.0f));
    return Distances{treeDistance, meshes + band, band};
}

// Gives 1 where the band begins and 0 at its far end, with a smooth curve between. For meshEnd 70
// and a band of 20, a tree at distance 60 (3600 squared) has t = 0.5 and fades to 0.5, and one at
// 55 has t = 0.75 and gets about 0.84.
float TreeRenderer::CrossFade(const Distances& distances, float squaredDistance)
{
    // No band means no fade, and the division below would have a zero divisor.
    if (std::fabs(distances.fadeLength) <= 1e-6f)
        return 1.0f;
    const float t = std::min(std::max((distances.meshEnd - std::sqrt(squaredDistance)) / distances.fadeLength, 0.0f), 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Multiplies the tree's colour by its lightmap colour in whole numbers. The added 1 lets full
// light keep the colour: light 255 on 200 gives 256 * 200 / 256 = 200, light 127 gives 100, and
// light 0 gives 0.
Vector4f TreeRenderer::TreeColor(const TreeInstance& tree)
{
    const uint8_t color[4] = {tree.color.r, tree.color.g, tree.color.b, tree.color.a};
    const uint8_t light[4] = {tree.lightmapColor.r, tree.lightmapColor.g, tree.lightmapColor.b, tree.lightmapColor.a};
    float lit[4];
    for (int i = 0; i < 4; ++i)
        lit[i] = float(((int(light[i]) + 1) * int(color[i])) / 256) / 255.0f;
    return Vector4f(lit[0], lit[1], lit[2], lit[3]);
}

// Returns the rotation that leans and flutters a tree in the wind at its box, and hands the wind
// itself back through the last parameter for the shader. Without a wind manager the wind is zero
// and the result is no rotation.
Matrix4x4f TreeRenderer::ComputeTreeBend(const AABB& box, float bendFactor, float time, Vector4f& wind)
{
    const WindManager* winds = GetWindManagerPtr();
    wind = winds != nullptr ? winds->ComputeWindForce(box) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // The axis is horizontal and at right angles to the wind: wind along +x gives (0, 0, -1), and
    // turning about that tips the tree's top towards +x. The vertical part of the wind is not
    // used.
    Vector3f axis(wind.z, 0.0f, -wind.x);
    float strength = Magnitude(axis);
    if (strength > 1e-5f)
        axis /= strength;
    else
    {
        // In near calm, dividing by the length would blow up noise or divide by zero. Strength 0
        // makes the lean angle 0, so the axis chosen here has no effect.
        strength = 0.0f;
        axis = Vector3f(wind.z, 0.0f, 1.0f);
    }
    const Vector3f& c = box.GetCenter();
    // The offset and divisor map noise of -0.69 to 0 and of 0.793 to 1. The box centre goes into
    // the noise so that trees in different places don't sway in step, and time moves the sample
    // along.
    const float nz = (PerlinNoise2D(c.z * 0.22f - time * 4.3f, c.z * 9.005f) + 0.69f) / 1.483f;
    const float nx = (PerlinNoise2D(c.x * 0.22f - time * 4.7f, c.x * 9.005f) + 0.69f) / 1.483f;
    // The flutter grows with the wind's fourth component: at a noise factor of 1 it reaches 0.7 *
    // bendFactor * wind.w degrees about x and 0.5 times that product about z.
    const float k = bendFactor * kDegreesToRadians * wind.w;
    const Quaternionf flutter = EulerToQuaternion(Vector3f(k * nx * 0.7f, 0.0f, k * nz * 0.5f), math::kDefaultRotationOrder);
    // A quaternion takes half the angle. Bend factor 1 and strength 1 lean the tree by 7 degrees,
    // so half is 3.5 degrees, or about 0.061 radians.
    const float half = 0.5f * bendFactor * 7.0f * kDegreesToRadians * strength;
    const float s = std::sin(half);
    const Quaternionf bend(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
    Matrix4x4f matrix;
    QuaternionToMatrix(bend * flutter, matrix);
    return matrix;
}

void TreeRenderer::Render(Camera& camera, const std::vector<Light*>& lights, float treeDistance, float billboardDistance,
                          float crossFadeLength, int layer)
{
    if (m_Trees == nullptr)
        return;
    // The full rebuild covers the billboard tree as well, so it clears both flags and the block
    // below doesn't repeat the work. It comes before culling, which must see nodes that match the
    // present tree list.
    if (m_NeedsRebuild)
    {
        DestroyLeafBatches();
        m_BillboardTree = BuildBillboardTree(m_Trees->GetTreeInstances(), m_Trees->GetPrototypes(), m_Space, kTreeLeafCapacity);
        m_LODTrees->Reload(layer);
        m_NeedsRebuild = false;
        m_NeedsBillboardTree = false;
    }
    else
        m_LODTrees->RefreshAssets();
    if (m_NeedsBillboardTree)
    {
        DestroyLeafBatches();
        m_BillboardTree = BuildBillboardTree(m_Trees->GetTreeInstances(), m_Trees->GetPrototypes(), m_Space, kTreeLeafCapacity);
        m_NeedsBillboardTree = false;
    }
    // A device that gained or lost render textures gets a new imposter texture.
    if (m_Imposter == nullptr || m_Imposter->IsSupported() != GetGraphicsCaps().hasRenderToTexture)
        m_Imposter.reset(new ImposterRenderTexture(*m_Trees));
    // Cleared before the early return below; otherwise the trees shown last time would be handed
    // to culling again.
    m_LODTrees->ClearShownMeshTrees();
    m_Culling.meshTrees.clear();
    m_Culling.looseBillboards.clear();
    m_Culling.leafBatches.clear();
    // LOD-group trees don't depend on this tree and still reach culling through
    // CollectTreeRenderers.
    if (m_BillboardTree == nullptr)
        return;
    Plane planes[kPlaneCount];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    // Found before the distances, because they depend on whether billboards can be drawn.
    const bool billboards = HasBillboards();
    const Distances distances = ComputeDistances(treeDistance, billboardDistance, crossFadeLength, billboards);
    const float meshEndSq = distances.meshEnd * distances.meshEnd;
    const Vector3f eye = camera.GetPosition();
    const float treeDistanceSq = distances.tree * distances.tree;
    // The billboards' tints are written in the colour space active when their mesh is built.
    const int colorSpace = GetActiveColorSpace();
    if (colorSpace != m_LastColorSpace)
    {
        m_LastColorSpace = colorSpace;
        DestroyBillboardMeshes();
    }
    // QueueBillboards and the mesh loop below both work from the lists in m_Culling, so culling
    // runs ahead of them. The limits are passed squared, as tree distances are compared without a
    // square root.
    CullBillboardTree(*m_BillboardTree, planes, eye, meshEndSq, treeDistanceSq, m_Trees->GetTreeInstances(), m_Trees->GetPrototypes(), m_Space,
                      m_Culling);
    SetTreeLights(lights);
    if (billboards)
    {
        // The order matters: the pictures are updated first, then the material gets their texture
        // and the sheet its camera values, and only then are renderers queued with both.
        m_Imposter->UpdateImposters(camera);
        Tolva::Material& material = *m_BillboardMaterial;
        if (material.HasProperty(GetTreeProperties().mainTex))
            material.SetTexture(GetTreeProperties().mainTex, m_Imposter->GetTexture());
        SetBillboardCameraProperties(camera, treeDistanceSq);
        QueueBillboards(camera, layer);
    }
    else
        DestroyLeafBatches();

    const TreeProperties& kProperties = GetTreeProperties();
    const Transform* view = camera.GetGameObject().QueryComponentTransform();
    const Vector3f forward = view != nullptr ? view->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : Vector3f(0.0f, 0.0f, 1.0f);
    const TimeManager* time = GetTimeManager();
    const float now = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees->GetPrototypes();
    const std::vector<TreeInstance>& instances = m_Trees->GetTreeInstances();
    // The squash plane narrows as the imposter pictures flatten under a steep view.
    float squashScale = 1.0f;
    if (m_Imposter->IsSupported())
    {
        float pitchOffset = 0.0f;
        m_Imposter->GetBillboardParams(pitchOffset, squashScale);
    }
    // One sheet serves all trees in the loop; it can be cleared for the next because ShowMeshTree
    // gives the nodes their own copy.
    ShaderPropertySheet sheet(kMemTerrain);
    for (int index : m_Culling.meshTrees)
    {
        const TreeInstance& tree = instances[size_t(index)];
        const TreeDatabase::Prototype& prototype = prototypes[size_t(tree.index)];
        Mesh* mesh = prototype.mesh;
        // Passes over trees whose mesh is gone, that lie at or beyond the end of the mesh range,
        // or that are scaled to nothing in width or height.
        if (mesh == nullptr || tree.temporaryDistance >= meshEndSq || tree.widthScale == 0.0f || tree.heightScale == 0.0f)
            continue;
        const float fade = CrossFade(distances, tree.temporaryDistance);
        // Inside the fade band fade is below 1, and ShowMeshTree then turns shadows off for the
        // tree. Nearer trees get exactly 1, since the curve is clamped.
        const bool opaque = fade >= 1.0f;
        // Tree positions are fractions of the terrain's size: x 0.25 on a terrain 1000 wide
        // standing at x 100 gives 350.
        const Vector3f at = m_Space.position + Scale(tree.position, m_Space.size);
        // The tree shaders scale the mesh by "_TreeInstanceScale"; the box is the scaled one.
        const Vector3f treeScale(tree.widthScale, tree.heightScale, tree.widthScale);
        Vector4f wind;
        // The bend factor is scaled by the fade, so a tree stiffens as it nears the billboard
        // range and doesn't jump from a bent mesh to a still picture. At fade 0.5 it bends half as
        // far.
        const Matrix4x4f bend = ComputeTreeBend(AABB(at, Scale(prototype.bounds.GetExtent(), treeScale)), prototype.bendFactor * fade, now, wind);

        sheet.Clear(true);
        sheet.Reserve(6);
        sheet.SetMatrix(kProperties.bendTree.index, bend);
        sheet.SetVector(kProperties.instanceColor.index, TreeColor(tree), true);
        sheet.SetVector(kProperties.instanceScale.index,
                        Vector4f(prototype.scale.x * tree.widthScale, prototype.scale.y * tree.heightScale, prototype.scale.z * tree.widthScale, 1.0f),
                        false);
        // The fourth component is half the tree's scaled width times the squash scale: treeWidth
        // 4, widthScale 1.5 and squash scale 1 give 3.
        sheet.SetVector(kProperties.squashPlaneNormal.index,
                        Vector4f(forward.x, forward.y, forward.z, prototype.treeWidth * tree.widthScale * 0.5f * squashScale), false);
        // Runs from 1 for a full mesh to 0.04 at the end of the band, with 0.52 at fade 0.5, so a
        // tree is flattened almost to a plane but not quite.
        sheet.SetFloat(kProperties.squashAmount.index, (1.0f - fade) * 0.04f + fade);
        sheet.SetVector(kProperties.wind.index, wind, false);
        m_LODTrees->ShowMeshTree(index, sheet, opaque, layer);
    }
}
