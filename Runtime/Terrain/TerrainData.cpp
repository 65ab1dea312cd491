/*
 * Keeps the terrain data and the game objects that use it in step. Users are held as sorted
 * instance IDs, and a change goes out as a kTerrainChanged message to those that still resolve. A
 * load first brings the heightmap and the databases into order, then tells the users to rebuild,
 * and updates the physics last. Cleanup runs the other way: users and remaining colliders are told
 * before the databases are cleaned up.
 */
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <vector>

namespace
{
void AddTerrainDataRegistration(void*)
{
    AddCoreClassRegistration(&TerrainData::RegisterClassCallbacks);
}

InitCleanupRegistration gTerrainDataRegistration(AddTerrainDataRegistration, nullptr);

const ProfilerInformation gAwakeFromLoadMarker("TerrainData.AwakeFromLoad", kProfilerLoading);

int InstanceIDOf(Tolva::GameObject* user)
{
    return user != nullptr ? user->GetInstanceID() : 0;
}

void SendTerrainChanged(Tolva::GameObject& user, int flags)
{
    MessageData data;
    data.SetInt(flags);
    user.SendMessageAny(kTerrainChanged, data);
}
}

// The detail database is given the tree database because the trees are stored inside its record.
TerrainData::TerrainData(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_SplatDatabase(this)
    , m_TreeDatabase(this)
    , m_DetailDatabase(this, &m_TreeDatabase)
    , m_Heightmap(this)
    , m_Users(kMemTerrain)
{
}

TerrainData::~TerrainData()
{
}

// The lower bound is both the duplicate test and the place to insert, so the list stays sorted for
// the binary searches. Adding 7 to {4, 9} stops at 9 and gives {4, 7, 9}; adding 7 again changes
// nothing.
void TerrainData::AddUser(Tolva::GameObject* user)
{
    const int id = InstanceIDOf(user);
    int* at = std::lower_bound(m_Users.begin(), m_Users.end(), id);
    if (at == m_Users.end() || *at != id)
        m_Users.insert(at, &id, &id + 1);
}

void TerrainData::RemoveUser(Tolva::GameObject* user)
{
    const int id = InstanceIDOf(user);
    int* at = std::lower_bound(m_Users.begin(), m_Users.end(), id);
    if (at == m_Users.end() || *at != id)
        return;
    // Closes the gap and keeps the order: taking 7 from {4, 7, 9} gives {4, 9, 9}, and the pop
    // leaves {4, 9}.
    std::copy(at + 1, m_Users.end(), at);
    m_Users.pop_back();
}

bool TerrainData::HasUser(Tolva::GameObject* user) const
{
    const int id = InstanceIDOf(user);
    const int* at = std::lower_bound(m_Users.begin(), m_Users.end(), id);
    return at != m_Users.end() && *at == id;
}

void TerrainData::NotifyUsers(int flags)
{
    // A user may leave while it is told: walk a copy.
    const dynamic_array<int> users(m_Users, kMemTempAlloc);
    // An ID whose object is gone resolves to null and is skipped, but stays in m_Users.
    for (int id : users)
        if (Tolva::GameObject* user = PPtr<Tolva::GameObject>(id))
            SendTerrainChanged(*user, flags);
}

// Calls the terrains directly instead of sending a message, since the message's int carries change
// flags and not a tree index.
void TerrainData::NotifyTreeInstanceChanged(int index)
{
    const dynamic_array<int> users(m_Users, kMemTempAlloc);
    for (int id : users)
        if (Tolva::GameObject* user = PPtr<Tolva::GameObject>(id))
            if (Terrain* terrain = user->QueryComponent<Terrain>())
                terrain->UpdateTreeInstance(index);
}

void TerrainData::MainThreadCleanup()
{
    NotifyUsers(kChangedDataDestroyed);
    // Colliders over the heightmap that are not users hear it too; each told collider leaves the
    // list, so their game objects are gathered first.
    std::vector<Tolva::GameObject*> colliders;
    for (ListNode<Collider>& node : m_Heightmap.GetColliders())
    {
        Tolva::GameObject& owner = node.GetData()->GetGameObject();
        // Users had the message from NotifyUsers already.
        if (!HasUser(&owner))
            colliders.push_back(&owner);
    }
    for (Tolva::GameObject* owner : colliders)
        SendTerrainChanged(*owner, kChangedDataDestroyed);
    // Comes after the messages, so that listeners still find the databases filled.
    m_SplatDatabase.Cleanup();
    m_TreeDatabase.Cleanup();
    Super::MainThreadCleanup();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_Heightmap.CheckConsistency();
    m_DetailDatabase.RemoveInvalidLayers();
    m_TreeDatabase.ValidateTrees();
}

void TerrainData::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    m_DetailDatabase.AwakeFromLoadThreaded();
}

void TerrainData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ProfilerAutoSample sample(&gAwakeFromLoadMarker, GetInstanceID());
    Super::AwakeFromLoad(mode);
    m_Heightmap.CheckConsistency();
    m_SplatDatabase.AwakeFromLoad();
    m_DetailDatabase.RefreshPrototypesOnAwake();
    m_TreeDatabase.RefreshPrototypes();
    // Must follow the refreshes above, as users may read the databases while they rebuild.
    NotifyUsers(kChangedRebuildAll);
    m_Heightmap.UpdatePhysics();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(TerrainData)
