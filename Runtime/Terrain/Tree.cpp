/*
 * Fills a renderer's property sheet with wind just before it is drawn. The will-render message
 * reaches OnWillRenderObject, which either hands a resolved wind asset to UpdateSpeedTreeWind or
 * writes a plain force vector itself, then passes the on/off result to a mesh renderer. Trees of
 * one LOD group share state through an owner tree, whose timestamp, wind instance, local wind and
 * renderer sheet serve the other members too.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Graphics/Billboards/BillboardRenderer.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/WindManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/TreeLODWind.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddTreeRegistration(void*)
{
    AddCoreClassRegistration(&Tree::RegisterClassCallbacks);
}

InitCleanupRegistration gTreeRegistration(AddTreeRegistration, nullptr);

Tintforge::FastPropertyName kWindProperty("_Wind");

// The first renderer of the game object, null for none.
Renderer* RendererOf(const Tolva::GameObject& gameObject)
{
    return gameObject.QueryComponent<Renderer>();
}

// The tree of exactly class 193 on the renderer's game object, null for none.
Tree* TreeOf(const Renderer& renderer)
{
    const Tolva::GameObject* gameObject = renderer.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    // Tree is declared sealed, so the exact-type lookup misses no subclass and the downcast holds.
    return static_cast<Tree*>(gameObject->QueryComponentExactTypeImplementation(Tree::GetClassIDStatic()));
}

// Whether the renderer's first material asks for wind.
bool MaterialWantsWind(const Renderer& renderer)
{
    if (renderer.GetMaterialCount() < 1)
        return false;
    return TreeLODWind::MaterialAsksForWind(renderer.GetMaterial(0));
}

AABB WorldBounds(Renderer& renderer)
{
    AABB box;
    renderer.GetWorldAABB(box);
    return box;
}
}

Tree::Tree(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode), m_LastWindUpdateTime(-1.0f), m_LocalWind(nullptr)
{
}

Tree::~Tree()
{
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManagerPtr())
        manager->ReleaseLocalWind(m_LocalWind);
}

void Tree::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnWillRenderObject, OnWillRenderObjectMessage, kNoParameter);
}

void Tree::OnWillRenderObjectMessage(void* receiver, int, MessageData&)
{
    // The receiver becomes a Component before the downcast, because a void pointer carries no type
    // from which the address could be adjusted.
    static_cast<Tree*>(static_cast<Tolva::Component*>(receiver))->OnWillRenderObject();
}

Renderer* Tree::GetRenderer() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? RendererOf(*gameObject) : nullptr;
}

bool Tree::HasSpeedTreeWind() const
{
    return static_cast<SpeedTreeWindAsset*>(m_SpeedTreeWindAsset) != nullptr;
}

void Tree::OnWillRenderObject()
{
    Renderer* renderer = GetRenderer();
    if (renderer == nullptr)
        return;
    // Stays false on the plain-force path, so a mesh renderer whose tree lost its asset also has
    // its tree-wind flag turned off below.
    bool windOn = false;
    if (SpeedTreeWindAsset* asset = m_SpeedTreeWindAsset)
        windOn = UpdateSpeedTreeWind(*asset);
    else
    {
        Vector4f wind(0, 0, 0, 0);
        if (const WindManager* zones = GetWindManagerPtr())
            wind = zones->ComputeWindForce(WorldBounds(*renderer));
        ShaderPropertySheet& sheet = renderer->GetCustomPropertiesRememberToUpdateHash().GetSheet();
        // Drops values left by an earlier draw, such as those of an asset since removed, before
        // "_Wind" is written.
        sheet.Clear(true);
        const Transform* transform = GetGameObject().QueryComponentTransform();
        if ((wind.x != 0.0f || wind.y != 0.0f || wind.z != 0.0f || wind.w != 0.0f) && transform != nullptr)
        {
            // The conjugate of a unit rotation is its inverse and takes the world force into the
            // tree's space: for a tree turned 90 degrees about y, (1, 0, 0) becomes (0, 0, 1). The
            // w component is carried over unrotated.
            const Vector3f local = RotateVectorByQuat(Conjugate(transform->GetRotation()), Vector3f(wind.x, wind.y, wind.z));
            wind = Vector4f(local, wind.w);
        }
        sheet.SetVector(kWindProperty.index, wind, false);
        sheet.ComputeHash();
    }
    if (renderer->IsDerivedFrom(MeshRenderer::GetClassIDStatic()))
        static_cast<MeshRenderer*>(renderer)->SetTreeWind(windOn);
}

bool Tree::UpdateSpeedTreeWind(SpeedTreeWindAsset& asset)
{
    Renderer* renderer = GetRenderer();
    SpeedTreeWindManager* manager = GetSpeedTreeWindManagerPtr();
    if (renderer == nullptr)
        return false;
    if (!MaterialWantsWind(*renderer) || manager == nullptr)
    {
        // Forgets the last update, so the wind is computed afresh once the material asks for it
        // again.
        m_LastWindUpdateTime = -1.0f;
        renderer->ClearCustomProperties();
        return false;
    }
    const bool isBillboardRenderer = renderer->GetClassID() == BillboardRenderer::GetClassIDStatic();

    // The group's first mesh renderer whose tree shares the asset owns the wind.
    Tree* owner = this;
    // The scan follows the group's order whichever member is being drawn, so members with the same
    // asset settle on the same owner. With no group or no match, the tree owns its own wind.
    const LODGroup* group = LODGroup::GetClaimingGroup(*renderer);
    if (group != nullptr)
        for (int i = 0; i < group->GetCachedRendererCount(); ++i)
        {
            Renderer* member = group->GetCachedRenderer(i);
            if (member == nullptr || member->GetClassID() != MeshRenderer::GetClassIDStatic())
                continue;
            Tree* tree = TreeOf(*member);
            if (tree != nullptr && tree->m_SpeedTreeWindAsset == m_SpeedTreeWindAsset)
            {
                owner = tree;
                break;
            }
        }
    Renderer* ownerRenderer = owner->GetRenderer();
    if (ownerRenderer == nullptr)
        return false;

    const TimeManager* time = GetTimeManager();
    const float t = time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f;
    // One update serves the whole group at a given time: with three LODs at t = 2.5, the first one
    // drawn computes the wind and stamps the owner with 2.5, and the other two skip this block.
    // Exact float comparison works because both values come from the same conversion.
    if (t != owner->m_LastWindUpdateTime)
    {
        // Gathers the bounds of the members sharing the asset, so the box does not depend on which
        // of them is drawn first.
        MinMaxAABB enclosing;
        if (group != nullptr)
            for (int i = 0; i < group->GetCachedRendererCount(); ++i)
            {
                Renderer* member = group->GetCachedRenderer(i);
                const Tree* tree = member != nullptr ? TreeOf(*member) : nullptr;
                if (tree != nullptr && tree->m_SpeedTreeWindAsset == m_SpeedTreeWindAsset)
                    enclosing.Encapsulate(WorldBounds(*member));
            }
        const Vector3f& lo = enclosing.GetMin();
        const Vector3f& hi = enclosing.GetMax();
        // A box that nothing was added to still has its infinite corners, as happens without a
        // group; the drawn renderer's own bounds are used then.
        const bool empty = (lo.x == Vector3f::infinityVec.x && lo.y == Vector3f::infinityVec.y && lo.z == Vector3f::infinityVec.z) ||
                           (hi.x == -Vector3f::infinityVec.x && hi.y == -Vector3f::infinityVec.y && hi.z == -Vector3f::infinityVec.z);
        const AABB box = empty ? WorldBounds(*renderer) : AABB(enclosing);
        // An owner other than this tree was found through a mesh renderer, so its sheet is not set
        // up for a billboard even when a billboard's draw triggered the update.
        const bool billboard = owner == this && isBillboardRenderer;
        // The manager gets the address of the owner's local wind pointer and so can set it; the
        // tree hands that wind back when it is destroyed.
        const SpeedTreeWind* wind = manager->UpdateRendererWind(owner->m_WindInstance, &owner->m_LocalWind, box, asset.GetWind());
        ShaderPropertySheet& sheet = ownerRenderer->GetCustomPropertiesRememberToUpdateHash().GetSheet();
        SetupWindPropertySheet(sheet, billboard);
        FillWindPropertySheet(sheet, billboard, wind, owner->m_WindInstance);
        owner->m_LastWindUpdateTime = t;
    }

    const ShaderPropertySheet& ownerSheet = ownerRenderer->GetCustomPropertiesRememberToUpdateHash().GetSheet();
    // The owner's sheet already holds the values, so copying is for the other members. The hash is
    // computed after the copy, since it has to match the new contents.
    if (owner != this)
    {
        if (renderer->GetClassID() == MeshRenderer::GetClassIDStatic())
        {
            ShaderPropertySheet& own = renderer->GetCustomPropertiesRememberToUpdateHash().GetSheet();
            own.CopyFrom(ownerSheet);
            own.ComputeHash();
        }
        else if (isBillboardRenderer)
        {
            ShaderPropertySheet& own = renderer->GetCustomPropertiesRememberToUpdateHash().GetSheet();
            CopyBillboardWindProperties(own, ownerSheet);
            own.ComputeHash();
        }
    }
    // Applies to owning and copying billboards alike, after the update so that the clock is
    // current. The size test below keeps an empty sheet from being read and reports its wind as
    // off.
    if (isBillboardRenderer)
        static_cast<BillboardRenderer*>(renderer)->SetExtra(owner->m_WindInstance.clocks[0]);
    // The layout begins with "_WindEnabled".
    return ownerSheet.GetValueSize() >= sizeof(float) && reinterpret_cast<const float*>(ownerSheet.GetValueData())[0] == 1.0f;
}

void Tree::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        if (Tolva::Component* component = gameObject->QueryComponentExactTypeImplementation(MeshRenderer::GetClassIDStatic()))
        {
            MeshRenderer& meshRenderer = static_cast<MeshRenderer&>(*component);
            meshRenderer.ClearCustomProperties();
            meshRenderer.SetTreeWind(false);
        }
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManagerPtr())
        manager->ReleaseLocalWind(m_LocalWind);
    // Keeps the destructor, which also releases this pointer, from handing the same wind back
    // twice.
    m_LocalWind = nullptr;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Tree)
