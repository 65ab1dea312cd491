#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddTerrainDataRegistration(void*)
{
    AddCoreClassRegistration(&TerrainData::RegisterClassCallbacks);
}

InitCleanupRegistration gTerrainDataRegistration(AddTerrainDataRegistration, nullptr);
}

TerrainData::TerrainData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Heightmap(this)
{
}

TerrainData::~TerrainData()
{
}

void TerrainData::MainThreadCleanup()
{
    // Each told collider leaves the list; the walk takes the next node first.
    std::vector<Tolva::GameObject*> users;
    for (ListNode<Collider>& node : m_Heightmap.GetColliders())
        users.push_back(&node.GetData()->GetGameObject());
    for (Tolva::GameObject* user : users)
    {
        MessageData data;
        data.SetInt(kWillBeDestroyed);
        user->SendMessageAny(kTerrainChanged, data);
    }
    m_Heightmap.ReleaseHeightField();
    Super::MainThreadCleanup();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(TerrainData)
