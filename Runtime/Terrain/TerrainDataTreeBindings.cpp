// The internal calls of the managed TerrainData that reach its trees: the planted trees (whole
// arrays and one at a time), adding, removing and re-grounding them, and the prototypes. Main
// thread only. Tree instances travel as byte copies of the engine record; prototypes as managed
// TreePrototype objects, read and written at the field offsets the runtime reports.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Terrain/TerrainData.h"

#include <cstring>
#include <vector>

namespace
{
// The managed TreeInstance holds the engine record's fields in its order, the work word included.
static_assert(sizeof(TreeInstance) == 40, "TreeInstance is copied byte for byte to and from scripts");

#define TERRAINDATA_BINDING(name, ...) SELF_BINDING(TerrainData, data, name, ##__VA_ARGS__)

ScriptingClassPtr TreeInstanceClass()
{
    return GetRequiredScriptingClass("TolvaEngine.dll", "TolvaEngine", "TreeInstance");
}

// Where a managed TreePrototype object keeps its prefab and bend factor.
struct ManagedPrototypeLayout
{
    ScriptingClassPtr klass = nullptr;
    size_t prefab = 0;
    size_t bendFactor = 0;
};

// False, with an error, when the engine assembly has no TreePrototype of the fields the calls use.
bool GetManagedPrototypeLayout(ManagedPrototypeLayout& layout)
{
    layout.klass = GetRequiredScriptingClass("TolvaEngine.dll", "TolvaEngine", "TreePrototype");
    ScriptingFieldPtr prefab = layout.klass != nullptr ? scripting_class_get_field_from_name(layout.klass, "m_Prefab") : nullptr;
    ScriptingFieldPtr bend = layout.klass != nullptr ? scripting_class_get_field_from_name(layout.klass, "m_BendFactor") : nullptr;
    if (prefab == nullptr || bend == nullptr)
    {
        ErrorString("TerrainData: the engine assembly's TreePrototype does not hold a prefab and a bend factor.");
        return false;
    }
    layout.prefab = scripting_field_get_offset(prefab);
    layout.bendFactor = scripting_field_get_offset(bend);
    return true;
}

// False, raising the index exception, when index names no planted tree.
bool CheckTreeIndex(const TreeDatabase& trees, int index)
{
    if (index >= 0 && index < int(trees.GetTreeInstances().size()))
        return true;
    Scripting::RaiseOutOfRangeException("index");
    return false;
}

int TerrainData_get_treeInstanceCount(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_treeInstanceCount", 0);
    return int(data->GetTreeDatabase().GetTreeInstances().size());
}

ScriptingArrayPtr TerrainData_get_treeInstances(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_treeInstances", nullptr);
    ScriptingClassPtr klass = TreeInstanceClass();
    if (klass == nullptr)
        return nullptr;
    const std::vector<TreeInstance>& trees = data->GetTreeDatabase().GetTreeInstances();
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(TreeInstance), trees.size());
    if (!trees.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(TreeInstance)), trees.data(), trees.size() * sizeof(TreeInstance));
    return array;
}

void TerrainData_set_treeInstances(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    SCRIPTINGAPI_THREAD_CHECK("set_treeInstances");
    if (Scripting::RaiseIfNull(array))
        return;
    TERRAINDATA_BINDING("set_treeInstances");
    TreeDatabase& trees = data->GetTreeDatabase();
    const size_t count = scripting_array_length(array);
    trees.GetTreeInstances().resize(count);
    if (count != 0)
        std::memcpy(trees.GetTreeInstances().data(), scripting_array_element_ptr(array, 0, sizeof(TreeInstance)), count * sizeof(TreeInstance));
    trees.UpdateTreeInstances();
}

void TerrainData_INTERNAL_CALL_GetTreeInstance(ScriptingObjectPtr self, int index, TreeInstance* tree)
{
    TERRAINDATA_BINDING("INTERNAL_CALL_GetTreeInstance");
    if (CheckTreeIndex(data->GetTreeDatabase(), index))
        *tree = data->GetTreeDatabase().GetTreeInstances()[size_t(index)];
}

// A tree may change its look in place, never its prototype or position.
void TerrainData_INTERNAL_CALL_SetTreeInstance(ScriptingObjectPtr self, int index, const TreeInstance* tree)
{
    TERRAINDATA_BINDING("INTERNAL_CALL_SetTreeInstance");
    TreeDatabase& trees = data->GetTreeDatabase();
    if (!CheckTreeIndex(trees, index))
        return;
    const TreeInstance& stored = trees.GetTreeInstances()[size_t(index)];
    if (tree->index != stored.index)
    {
        Scripting::RaiseArgumentException("Cannot change the tree prototype.");
        return;
    }
    if (tree->position.x != stored.position.x || tree->position.y != stored.position.y || tree->position.z != stored.position.z)
    {
        Scripting::RaiseArgumentException("Cannot change the tree position.");
        return;
    }
    trees.SetTreeInstance(index, *tree);
}

bool TerrainData_AddTree(ScriptingObjectPtr self, const TreeInstance* tree)
{
    TERRAINDATA_BINDING("AddTree", false);
    return data->GetTreeDatabase().AddTree(*tree);
}

int TerrainData_INTERNAL_CALL_RemoveTrees(ScriptingObjectPtr self, const Vector2f* position, float radius, int prototypeIndex)
{
    TERRAINDATA_BINDING("INTERNAL_CALL_RemoveTrees", 0);
    return data->GetTreeDatabase().RemoveTrees(*position, radius, prototypeIndex);
}

void TerrainData_RecalculateTreePositions(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("RecalculateTreePositions");
    data->GetTreeDatabase().RecalculateTreePositions();
}

ScriptingArrayPtr TerrainData_get_treePrototypes(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_treePrototypes", nullptr);
    ManagedPrototypeLayout layout;
    if (!GetManagedPrototypeLayout(layout))
        return nullptr;
    std::vector<ScriptingObjectPtr> objects;
    for (const TreePrototype& prototype : data->GetTreeDatabase().GetTreePrototypes())
    {
        ScriptingObjectPtr object = scripting_object_new(layout.klass);
        char* fields = reinterpret_cast<char*>(object);
        ScriptingObjectPtr prefab = Scripting::ScriptingWrapperFor(static_cast<Tolva::GameObject*>(prototype.prefab));
        mono_gc_wbarrier_generic_store(fields + layout.prefab, reinterpret_cast<MonoObject*>(prefab));
        std::memcpy(fields + layout.bendFactor, &prototype.bendFactor, sizeof(float));
        objects.push_back(object);
    }
    return Scripting::CreateScriptingArrayFromPointers(objects.data(), objects.size(), layout.klass);
}

// A null entry of the array becomes a prototype without prefab, which its record reports.
void TerrainData_set_treePrototypes(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    SCRIPTINGAPI_THREAD_CHECK("set_treePrototypes");
    if (Scripting::RaiseIfNull(array))
        return;
    TERRAINDATA_BINDING("set_treePrototypes");
    ManagedPrototypeLayout layout;
    if (!GetManagedPrototypeLayout(layout))
        return;
    std::vector<TreePrototype> prototypes(scripting_array_length(array));
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        ScriptingObjectPtr object = Scripting::GetScriptingArrayElement(array, i);
        if (object == nullptr)
            continue;
        const char* fields = reinterpret_cast<const char*>(object);
        ScriptingObjectPtr prefab;
        std::memcpy(&prefab, fields + layout.prefab, sizeof(prefab));
        prototypes[i].prefab = PPtr<Tolva::GameObject>(Scripting::NativeOf<Tolva::GameObject>(prefab));
        std::memcpy(&prototypes[i].bendFactor, fields + layout.bendFactor, sizeof(float));
    }
    data->GetTreeDatabase().SetTreePrototypes(prototypes);
}

void TerrainData_RefreshPrototypes(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("RefreshPrototypes");
    data->GetDetailDatabase().RefreshPrototypes();
    data->GetTreeDatabase().RefreshPrototypes();
}

void TerrainData_RemoveTreePrototype(ScriptingObjectPtr self, int index)
{
    TERRAINDATA_BINDING("RemoveTreePrototype");
    data->GetTreeDatabase().RemoveTreePrototype(index);
}

bool TerrainData_NeedUpgradeScaledTreePrototypes(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("NeedUpgradeScaledTreePrototypes", false);
    return data->GetTreeDatabase().NeedUpgradeScaledPrototypes();
}

void TerrainData_UpgradeScaledTreePrototype(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("UpgradeScaledTreePrototype");
    data->GetTreeDatabase().SetNeedsScaledPrototypeUpgrade(false);
}

const ScriptingInternalCallRegistrar kTerrainDataTreeCalls[] = {
    {"TolvaEngine.TerrainData::get_treeInstanceCount", SCRIPTING_ICALL(TerrainData_get_treeInstanceCount)},
    {"TolvaEngine.TerrainData::get_treeInstances", SCRIPTING_ICALL(TerrainData_get_treeInstances)},
    {"TolvaEngine.TerrainData::set_treeInstances", SCRIPTING_ICALL(TerrainData_set_treeInstances)},
    {"TolvaEngine.TerrainData::INTERNAL_CALL_GetTreeInstance", SCRIPTING_ICALL(TerrainData_INTERNAL_CALL_GetTreeInstance)},
    {"TolvaEngine.TerrainData::INTERNAL_CALL_SetTreeInstance", SCRIPTING_ICALL(TerrainData_INTERNAL_CALL_SetTreeInstance)},
    {"TolvaEngine.TerrainData::AddTree", SCRIPTING_ICALL(TerrainData_AddTree)},
    {"TolvaEngine.TerrainData::INTERNAL_CALL_RemoveTrees", SCRIPTING_ICALL(TerrainData_INTERNAL_CALL_RemoveTrees)},
    {"TolvaEngine.TerrainData::RecalculateTreePositions", SCRIPTING_ICALL(TerrainData_RecalculateTreePositions)},
    {"TolvaEngine.TerrainData::get_treePrototypes", SCRIPTING_ICALL(TerrainData_get_treePrototypes)},
    {"TolvaEngine.TerrainData::set_treePrototypes", SCRIPTING_ICALL(TerrainData_set_treePrototypes)},
    {"TolvaEngine.TerrainData::RefreshPrototypes", SCRIPTING_ICALL(TerrainData_RefreshPrototypes)},
    {"TolvaEngine.TerrainData::RemoveTreePrototype", SCRIPTING_ICALL(TerrainData_RemoveTreePrototype)},
    {"TolvaEngine.TerrainData::NeedUpgradeScaledTreePrototypes", SCRIPTING_ICALL(TerrainData_NeedUpgradeScaledTreePrototypes)},
    {"TolvaEngine.TerrainData::UpgradeScaledTreePrototype", SCRIPTING_ICALL(TerrainData_UpgradeScaledTreePrototype)},
};
}
