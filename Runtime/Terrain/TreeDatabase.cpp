/*
 * Keeps a terrain's planted trees consistent and turns each prefab into the record it is drawn
 * from. SetTreePrototypes drops trees that no longer fit, then RefreshPrototypes destroys the old
 * material copies and has Prototype::Set fill one record per prototype through SetLODGroup or
 * SetMesh. Records share their prototype's index, and one that fails keeps its place with type
 * kNotSetUp, so tree indices fit both lists. AddTree, RemoveTrees and RecalculateTreePositions
 * validate the whole list before the owner's users are told; SetTreeInstance writes straight
 * through. Without an owner nobody is notified and heights stay as given.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/Billboards/BillboardRenderer.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainHideFlags.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
using Tintforge::FastPropertyName;
using Tolva::Material;

const FastPropertyName kColor("_Color"), kCutoff("_Cutoff"), kHalfOverCutoff("_HalfOverCutoff"),
    kBendTree("_TerrainEngineBendTree");

// The format must hold exactly one %s, which takes the prefab's name. The instance ID ties the
// message to the prefab.
void WarnAbout(Tolva::GameObject& prefab, const char* format)
{
    DebugStringToFile(Format(format, prefab.GetName()).c_str(), 0, __FILE__, __LINE__, kLogModeWarning,
                      prefab.GetInstanceID());
}

// The reference resolves to null when the copy is already gone, and it is cleared either way, so
// calling this twice on one slot is harmless.
void Destroy(PPtr<Material>& material)
{
    if (Material* copy = material)
        DestroySingleObject(copy);
    material = PPtr<Material>();
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// The box in the group's space of every finite renderer box its levels list.
MinMaxAABB CalculateLODGroupBounds(LODGroup& group)
{
    // Starts out inverted, with an infinite minimum and a minus infinite maximum. If no renderer
    // adds a corner it stays that way, which is what SetLODGroup tests for.
    MinMaxAABB result;
    // Going from world space into the group's own space takes the prefab's own scale out of the
    // box. Set multiplies the scale in afterwards, so it is counted once.
    const Matrix4x4f toGroup = group.GetGameObject().QueryComponentTransform()->GetWorldToLocalMatrix();
    for (int i = 0; i < group.GetLODCount(); ++i)
        for (const LODRenderer& entry : group.GetLOD(i).renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
                continue;
            AABB local;
            bool has = false;
            if (renderer->IsDerivedFrom(MeshRenderer::GetClassIDStatic()))
            {
                const MeshFilter* filter = renderer->GetGameObject().QueryComponent<MeshFilter>();
                if (const Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr)
                {
                    local = mesh->GetLocalAABB();
                    has = true;
                }
            }
            else if (renderer->IsDerivedFrom(BillboardRenderer::GetClassIDStatic()))
            {
                if (const BillboardAsset* asset = static_cast<BillboardRenderer*>(renderer)->GetBillboard())
                {
                    local = asset->GetBounds();
                    has = true;
                }
            }
            // One infinite or NaN box would spoil the union for the whole group, so such a
            // renderer is passed over and the others still count.
            if (!has || !IsFiniteValue(local.GetCenter()) || !IsFiniteValue(local.GetExtent()))
                continue;
            // Renderer space to world, then world to group. All eight corners are moved, because
            // after a rotation the extremes can come from any of them.
            Matrix4x4f toGroupSpace;
            MultiplyMatrices4x4(&toGroup, &renderer->GetTransformInfo().worldMatrix, &toGroupSpace);
            Vector3f corners[8];
            MinMaxAABB(local).GetCorners(corners);
            for (const Vector3f& corner : corners)
                result.Encapsulate(toGroupSpace.MultiplyPoint3(corner));
        }
    return result;
}
}

bool ValidateTreeMaterials(const dynamic_array<PPtr<Material>>& materials, Tolva::GameObject& prefab)
{
    if (materials.empty())
    {
        WarnAbout(prefab, "The tree %s couldn't be instanced because it has no material.");
        return false;
    }
    // Stops at the first reference that does not resolve, so a prefab with several gaps is warned
    // about once.
    for (const PPtr<Material>& material : materials)
        if (static_cast<Material*>(material) == nullptr)
        {
            WarnAbout(prefab, "The tree %s couldn't be instanced because one of the materials is missing.");
            return false;
        }
    return true;
}

void TreeDatabase::Prototype::Set(PPtr<Tolva::GameObject> prefabReference, float bend, bool ignoreScale)
{
    prefab = prefabReference;
    // The type is raised only by SetLODGroup or SetMesh on success, so the early returns below
    // leave a record that counts as not set up.
    type = kNotSetUp;
    Tolva::GameObject* prefabObject = prefabReference;
    if (prefabObject == nullptr)
        return;
    const MeshFilter* filter = prefabObject->QueryComponent<MeshFilter>();
    Renderer* renderer = prefabObject->QueryComponent<Renderer>();
    LODGroup* group = prefabObject->QueryComponent<LODGroup>();
    // A LOD group wins over a mesh filter and renderer on the same object.
    if (group != nullptr)
    {
        if (!SetLODGroup(*group, *prefabObject))
            return;
    }
    else
    {
        Mesh* treeMesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
        if (treeMesh == nullptr || renderer == nullptr)
        {
            WarnAbout(*prefabObject, "The tree %s couldn't be instanced because the prefab contains no valid mesh renderer.");
            return;
        }
        if (!SetMesh(*treeMesh, *renderer, *prefabObject, bend))
            return;
    }
    const Transform* transform = prefabObject->QueryComponent<Transform>();
    // With ignoreScale the record keeps a scale of 1, both for the box below and for the matrices
    // GetTreeMatrix makes later.
    scale = ignoreScale || transform == nullptr ? Vector3f(1.0f, 1.0f, 1.0f) : transform->GetWorldScaleLossy();
    // Both builders leave the box unscaled. Centre (0, 5, 0) and extent (2, 5, 1) at scale 2
    // become (0, 10, 0) and (4, 10, 2). The treeHeight and treeWidth measurements are not touched.
    bounds = AABB(Scale(bounds.GetCenter(), scale), Scale(bounds.GetExtent(), scale));
}

// Checks every renderer of every level before the type is set at the end. A failure can come after
// billboardRenderer has been filled, so readers have to look at the type first.
bool TreeDatabase::Prototype::SetLODGroup(LODGroup& group, Tolva::GameObject& prefabObject)
{
    billboardRenderer = PPtr<BillboardRenderer>();
    for (int i = 0; i < group.GetLODCount(); ++i)
        for (const LODRenderer& entry : group.GetLOD(i).renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer != nullptr && renderer->IsDerivedFrom(MeshRenderer::GetClassIDStatic()))
            {
                if (!ValidateTreeMaterials(renderer->GetMaterialArray(), prefabObject))
                    return false;
                continue;
            }
            if (renderer == nullptr || !renderer->IsDerivedFrom(BillboardRenderer::GetClassIDStatic()))
            {
                WarnAbout(prefabObject, "The tree %s couldn't be instanced because one of its LODs contains renderer of type "
                                        "other than MeshRenderer and BillboardRenderer.");
                return false;
            }
            billboardRenderer = PPtr<BillboardRenderer>(renderer->GetInstanceID());
            // The reference is already stored at this point. With several billboards in the last
            // level, the last one listed is kept.
            if (i != group.GetLODCount() - 1)
            {
                WarnAbout(prefabObject, "The tree %s couldn't be instanced because billboard can only appear as the last LOD.");
                return false;
            }
        }
    const MinMaxAABB box = CalculateLODGroupBounds(group);
    // Still the inverted starting box: no renderer of the group had a finite box to give.
    if (box.GetMin() == Vector3f::infinityVec || box.GetMax() == -Vector3f::infinityVec)
    {
        WarnAbout(prefabObject, "The tree %s couldn't be instanced because bounds could not be determined.");
        return false;
    }
    bounds = AABB(box);
    type = kLODGroupTree;
    lodGroup = PPtr<LODGroup>(group.GetInstanceID());
    return true;
}

bool TreeDatabase::Prototype::SetMesh(Mesh& treeMesh, Renderer& renderer, Tolva::GameObject& prefabObject, float bend)
{
    const dynamic_array<PPtr<Material>>& sources = renderer.GetMaterialArray();
    if (!ValidateTreeMaterials(sources, prefabObject))
        return false;
    type = kMeshTree;
    mesh = PPtr<Mesh>(treeMesh.GetInstanceID());
    // Has to come before the lists are reassigned. Overwriting the references first would leave
    // the old hidden copies alive with nothing pointing at them.
    DestroyMaterials();
    const size_t count = sources.size();
    // The four lists run parallel, one entry per material slot. A slot that is not set up keeps
    // the white colour and the factor 1.
    imposterMaterials.assign(count, PPtr<Material>());
    materials.assign(count, PPtr<Material>());
    originalMaterialColors.assign(count, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    halfOverCutoff.assign(count, 1.0f);
    for (size_t i = 0; i < count; ++i)
    {
        Material* source = sources[i];
        // A missing billboard shader is only warned about; the tree stays a mesh tree.
        if (source != nullptr && !SetupMaterial(int(i), *source))
            WarnAbout(prefabObject, "The tree %s must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting "
                                    "will not work correctly.");
    }
    const AABB& meshBounds = treeMesh.GetLocalAABB();
    const Vector3f& c = meshBounds.GetCenter();
    const Vector3f& e = meshBounds.GetExtent();
    bounds = meshBounds;
    treeHeight = 2.0f * e.y;
    // Measured from the pivot rather than from the bottom of the box: centre 4 and half-height 5
    // give a height of 10 but a visible height of 9.
    treeVisibleHeight = c.y + e.y;
    // 1.9 times the furthest reach from the pivot along x or z. A box centred on the pivot with
    // extents 2 and 1 gives 1.9 x 2 = 3.8; moved by 1 along x it reaches 3 and gives 5.7.
    treeWidth = 1.9f * std::max(std::max(std::fabs(c.x + e.x), std::fabs(c.x - e.x)),
                                std::max(std::fabs(c.z + e.z), std::fabs(c.z - e.z)));
    treeAspectRatio = treeWidth / treeHeight;
    bendFactor = bend;
    return true;
}

bool TreeDatabase::Prototype::SetupMaterial(int index, Material& source)
{
    // An index outside the slots changes nothing and returns true, so the caller gives no shader
    // warning.
    if (index < 0 || index >= int(materials.size()))
        return true;
    const size_t i = size_t(index);
    originalMaterialColors[i] = source.HasProperty(kColor) ? source.GetColor(kColor) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // A cutoff of 0.25 gives 2. Without the property the factor is 1, the same as a cutoff of 0.5.
    halfOverCutoff[i] = source.HasProperty(kCutoff) ? 0.5f / source.GetFloat(kCutoff) : 1.0f;
    // Frees what the slot held, so one slot can be set up again without leaving a copy behind. The
    // imposter slot gets the same treatment.
    Destroy(materials[i]);
    Material* copy = Material::CreateMaterial(source, kTerrainHideFlags);
    materials[i] = PPtr<Material>(copy != nullptr ? copy->GetInstanceID() : 0);
    Destroy(imposterMaterials[i]);
    Material* imposter = Material::CreateMaterial(source, kTerrainHideFlags);
    imposterMaterials[i] = PPtr<Material>(imposter != nullptr ? imposter->GetInstanceID() : 0);
    Shader* shader = imposter != nullptr ? imposter->GetShader() : nullptr;
    // The shader names its billboard version as a dependency called "BillboardShader".
    Shader* billboard = shader != nullptr ? shader->GetDependency(TolvaStr("BillboardShader")) : nullptr;
    // The imposter copy stays in its slot, still with the source's shader and without the three
    // values set below.
    if (billboard == nullptr)
        return false;
    imposter->SetShader(billboard);
    imposter->SetColor(kColor, originalMaterialColors[i]);
    imposter->SetFloat(kHalfOverCutoff, halfOverCutoff[i]);
    imposter->SetMatrix(kBendTree, Matrix4x4f::identity);
    return true;
}

Matrix4x4f TreeDatabase::Prototype::GetTreeMatrix(const Vector3f& worldPosition, const TreeInstance& instance) const
{
    // The instance's width scales x and z and its height scales y, each on top of the prefab's
    // scale.
    const Vector3f treeScale(scale.x * instance.widthScale, scale.y * instance.heightScale, scale.z * instance.widthScale);
    const float half = 0.5f * instance.rotation;
    // A turn about y written as a quaternion from the half angle: a rotation of pi gives (0, 1, 0,
    // 0) and takes +x to -x.
    const Quaternionf rotation = type == kLODGroupTree ? Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half))
                                                       : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Matrix4x4f matrix;
    matrix.SetTRS(worldPosition, rotation, treeScale);
    return matrix;
}

// The slots stay, holding null references, so the lists keep their lengths and a second call finds
// nothing to destroy.
void TreeDatabase::Prototype::DestroyMaterials()
{
    for (PPtr<Material>& material : imposterMaterials)
        Destroy(material);
    for (PPtr<Material>& material : materials)
        Destroy(material);
}

bool TreeDatabase::NeedUpgradeScaledPrototypes() const
{
    if (!m_NeedsScaledPrototypeUpgrade)
        return false;
    for (const TreePrototype& prototype : m_TreePrototypes)
    {
        const Tolva::GameObject* prefab = prototype.prefab;
        const Transform* transform = prefab != nullptr ? prefab->QueryComponent<Transform>() : nullptr;
        // Compares squared lengths, so a scale counts as changed once it is more than 0.00001 away
        // from 1. An offset of 0.000001 squares to about 1e-12 and is ignored. Missing prefabs are
        // passed over.
        if (transform != nullptr && SqrMagnitude(Vector3f(1.0f, 1.0f, 1.0f) - transform->GetWorldScaleLossy()) > 1e-5f * 1e-5f)
            return true;
    }
    return false;
}

void TreeDatabase::ValidateTrees()
{
    // A set, so each bad index is logged once and in rising order, whatever order the trees stood
    // in.
    std::set<int> removed;
    const int prototypeCount = int(m_TreePrototypes.size());
    size_t kept = 0;
    for (TreeInstance& tree : m_TreeInstances)
    {
        if (tree.index < 0 || tree.index >= prototypeCount)
        {
            removed.insert(tree.index);
            continue;
        }
        tree.position = Vector3f(Clamp01(tree.position.x), Clamp01(tree.position.y), Clamp01(tree.position.z));
        // Compacts the list in place. The write position is at or behind the one being read, so no
        // unread tree is overwritten and the survivors keep their order.
        m_TreeInstances[kept++] = tree;
    }
    m_TreeInstances.resize(kept);
    const int owner = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    for (int index : removed)
        ErrorStringObject(Format("Tree removed: invalid prototype %d", index).c_str(), owner);
}

void TreeDatabase::NotifyTreesChanged()
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(TerrainData::kChangedTrees);
}

void TreeDatabase::UpdateTreeInstances()
{
    // Validation comes first, so that users who react to the notice find only trees whose
    // prototype exists.
    ValidateTrees();
    NotifyTreesChanged();
}

void TreeDatabase::SetTreeInstance(int index, const TreeInstance& instance)
{
    // The caller must have checked the index. The instance is stored as given, with no clamping
    // and no check of its prototype, and the notice names this one tree rather than the whole
    // list.
    m_TreeInstances[size_t(index)] = instance;
    if (m_Owner != nullptr)
        m_Owner->NotifyTreeInstanceChanged(index);
}

void TreeDatabase::PlaceOnGround(TreeInstance& tree) const
{
    if (m_Owner == nullptr)
        return;
    const Heightmap& heightmap = m_Owner->GetHeightmap();
    const float height = heightmap.GetSize().y;
    // The stored height is a share of the terrain's height: ground at 5 on a terrain 10 high gives
    // 0.5. A terrain of no height gives 0 instead of dividing by it.
    tree.position.y = height != 0.0f ? heightmap.GetInterpolatedHeight(tree.position.x, tree.position.z) / height : 0.0f;
}

bool TreeDatabase::AddTree(const TreeInstance& instance)
{
    if (instance.index < 0 || instance.index >= int(m_TreePrototypes.size()))
    {
        ErrorString(Format("Cannot add tree instance: invalid prototype index %d", instance.index).c_str());
        return false;
    }
    m_TreeInstances.push_back(instance);
    // Replaces the y the caller passed. It runs before the clamping in UpdateTreeInstances, so the
    // ground is sampled at x and z as they were given.
    PlaceOnGround(m_TreeInstances.back());
    UpdateTreeInstances();
    return true;
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    // Survivors go to a separate list that is swapped in only if something was removed, so a call
    // that hits nothing leaves the list alone and notifies nobody.
    std::vector<TreeInstance> kept;
    kept.reserve(m_TreeInstances.size());
    for (const TreeInstance& tree : m_TreeInstances)
    {
        const float dx = tree.position.x - position.x, dz = tree.position.z - position.y;
        // A tree exactly on the circle is removed: at distance 0.25 with radius 0.25, 0.0625 >
        // 0.0625 is false. The position's y is compared with the tree's z.
        if ((prototypeIndex != -1 && tree.index != prototypeIndex) || dx * dx + dz * dz > radius * radius)
            kept.push_back(tree);
    }
    const int removed = int(m_TreeInstances.size() - kept.size());
    if (removed == 0)
        return 0;
    m_TreeInstances.swap(kept);
    UpdateTreeInstances();
    return removed;
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& tree : m_TreeInstances)
        PlaceOnGround(tree);
    UpdateTreeInstances();
}

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    m_TreePrototypes = prototypes;
    // Runs against the new list before the records are rebuilt, because RefreshPrototypes ends by
    // notifying users, who must not meet an index without a record. That one notice covers the
    // removed trees too.
    ValidateTrees();
    RefreshPrototypes();
}

void TreeDatabase::RefreshPrototypes()
{
    // The old records' material copies would otherwise be left behind, hidden.
    Cleanup();
    // One fresh record per prototype, including those that fail below. A missing prefab keeps a
    // default record, so later prototypes do not shift.
    m_Prototypes.assign(m_TreePrototypes.size(), Prototype());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
    {
        const TreePrototype& prototype = m_TreePrototypes[i];
        if (static_cast<Tolva::GameObject*>(prototype.prefab) != nullptr)
            m_Prototypes[i].Set(prototype.prefab, prototype.bendFactor, m_NeedsScaledPrototypeUpgrade);
        else
            ErrorStringObject("A tree couldn't be loaded because the prefab is missing.", m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
    }
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(TerrainData::kChangedRebuildAll);
}

void TreeDatabase::RemoveTreePrototype(int)
{
    ErrorString("only implemented in editor");
}

void TreeDatabase::Cleanup()
{
    for (Prototype& prototype : m_Prototypes)
        prototype.DestroyMaterials();
}
