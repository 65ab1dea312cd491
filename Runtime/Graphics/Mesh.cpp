#include "Runtime/Graphics/Mesh.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddMeshRegistration(void*)
{
    AddCoreClassRegistration(&Mesh::RegisterClassCallbacks);
}

InitCleanupRegistration gMeshRegistration(AddMeshRegistration, nullptr);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Mesh)
