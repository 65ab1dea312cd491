// The internal calls of the managed TerrainCollider. Main thread only.

#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
ScriptingObjectPtr TerrainCollider_get_terrainData(ScriptingObjectPtr self)
{
    SELF_BINDING(TerrainCollider, collider, "get_terrainData", nullptr);
    return Scripting::ToManaged(collider->GetTerrainData());
}

void TerrainCollider_set_terrainData(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    SELF_BINDING(TerrainCollider, collider, "set_terrainData");
    // SetTerrainData decides what follows: the data already in use changes nothing, while
    // different data rebuilds the collision before this call returns.
    collider->SetTerrainData(PPtr<TerrainData>(Scripting::NativeOf<TerrainData>(value)));
}

// Each string pairs a native function with its managed method by namespace, class and method name,
// so renaming the managed side means changing the string here too.
const ScriptingInternalCallRegistrar kTerrainColliderCalls[] = {
    {"TolvaEngine.TerrainCollider::get_terrainData", SCRIPTING_ICALL(TerrainCollider_get_terrainData)},
    {"TolvaEngine.TerrainCollider::set_terrainData", SCRIPTING_ICALL(TerrainCollider_set_terrainData)},
};
}
