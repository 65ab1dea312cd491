// The internal calls of the managed NavMeshObstacle: its settings. Main thread only.

#include "Runtime/AI/AIBindingTables.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Each forward defines a function whose name the table below pastes together again:
// NAVMESHOBSTACLE_CALL(get_height) refers to NavMeshObstacle_get_height and lists it as
// "TolvaEngine.NavMeshObstacle::get_height". The middle argument therefore has to match the table
// entry and the managed name letter for letter, INTERNAL_ included. An entry without its forward
// does not compile, while a forward without its entry is never reached through the table.
// velocity, center and size use the VALUE forms, the other properties the plain ones.
SELF_GETTER(NavMeshObstacle, get_height, GetHeight)
SELF_SETTER(NavMeshObstacle, set_height, SetHeight)
SELF_GETTER(NavMeshObstacle, get_radius, GetRadius)
SELF_SETTER(NavMeshObstacle, set_radius, SetRadius)
SELF_VALUE_GETTER(NavMeshObstacle, INTERNAL_get_velocity, GetVelocity)
SELF_VALUE_SETTER(NavMeshObstacle, INTERNAL_set_velocity, SetVelocity)
SELF_GETTER(NavMeshObstacle, get_carving, GetCarving)
SELF_SETTER(NavMeshObstacle, set_carving, SetCarving)
SELF_GETTER(NavMeshObstacle, get_carveOnlyStationary, GetCarveOnlyStationary)
SELF_SETTER(NavMeshObstacle, set_carveOnlyStationary, SetCarveOnlyStationary)
SELF_GETTER(NavMeshObstacle, get_carvingMoveThreshold, GetCarvingMoveThreshold)
SELF_SETTER(NavMeshObstacle, set_carvingMoveThreshold, SetCarvingMoveThreshold)
SELF_GETTER(NavMeshObstacle, get_carvingTimeToStationary, GetCarvingTimeToStationary)
SELF_SETTER(NavMeshObstacle, set_carvingTimeToStationary, SetCarvingTimeToStationary)
SELF_GETTER(NavMeshObstacle, get_shape, GetShape)
SELF_SETTER(NavMeshObstacle, set_shape, SetShape)
SELF_VALUE_GETTER(NavMeshObstacle, INTERNAL_get_center, GetCenter)
SELF_VALUE_SETTER(NavMeshObstacle, INTERNAL_set_center, SetCenter)
SELF_VALUE_GETTER(NavMeshObstacle, INTERNAL_get_size, GetSize)
SELF_VALUE_SETTER(NavMeshObstacle, INTERNAL_set_size, SetSize)
SELF_CALL(NavMeshObstacle, FitExtents, FitExtents)

#define NAVMESHOBSTACLE_CALL(name) {"TolvaEngine.NavMeshObstacle::" #name, SCRIPTING_ICALL(NavMeshObstacle_##name)}
const AIInternalCall kNavMeshObstacleCalls[] = {
    NAVMESHOBSTACLE_CALL(get_height), NAVMESHOBSTACLE_CALL(set_height),
    NAVMESHOBSTACLE_CALL(get_radius), NAVMESHOBSTACLE_CALL(set_radius),
    NAVMESHOBSTACLE_CALL(INTERNAL_get_velocity), NAVMESHOBSTACLE_CALL(INTERNAL_set_velocity),
    NAVMESHOBSTACLE_CALL(get_carving), NAVMESHOBSTACLE_CALL(set_carving),
    NAVMESHOBSTACLE_CALL(get_carveOnlyStationary), NAVMESHOBSTACLE_CALL(set_carveOnlyStationary),
    NAVMESHOBSTACLE_CALL(get_carvingMoveThreshold), NAVMESHOBSTACLE_CALL(set_carvingMoveThreshold),
    NAVMESHOBSTACLE_CALL(get_carvingTimeToStationary), NAVMESHOBSTACLE_CALL(set_carvingTimeToStationary),
    NAVMESHOBSTACLE_CALL(get_shape), NAVMESHOBSTACLE_CALL(set_shape),
    NAVMESHOBSTACLE_CALL(INTERNAL_get_center), NAVMESHOBSTACLE_CALL(INTERNAL_set_center),
    NAVMESHOBSTACLE_CALL(INTERNAL_get_size), NAVMESHOBSTACLE_CALL(INTERNAL_set_size),
    NAVMESHOBSTACLE_CALL(FitExtents),
};
#undef NAVMESHOBSTACLE_CALL
}

// The only function here outside the unnamed namespace; the forwards and the table are reached
// from elsewhere just through the part it returns.
AIBindingsPart GetNavMeshObstacleBindings()
{
    // The table is a constant at namespace scope and lives as long as the program, so a part that
    // refers to it does not dangle.
    return MakeAIBindingsPart(kNavMeshObstacleCalls);
}
