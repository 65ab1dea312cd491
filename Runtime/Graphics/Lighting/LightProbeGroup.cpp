/*
 * Keeps the enabled groups in one list whose nodes are the groups themselves, so a group is
 * unlinked before it is linked again or destroyed.
 */
#include "Runtime/Graphics/Lighting/LightProbeGroup.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddLightProbeGroupRegistration(void*)
{
    AddCoreClassRegistration(&LightProbeGroup::RegisterClassCallbacks);
}

InitCleanupRegistration gLightProbeGroupRegistration(AddLightProbeGroupRegistration, nullptr);
}

List<LightProbeGroup>& GetLightProbeGroups()
{
    // A function-local static is built at the first call, whatever the order of static
    // initialisation.
    static List<LightProbeGroup> groups;
    return groups;
}

LightProbeGroup::LightProbeGroup(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
}

LightProbeGroup::~LightProbeGroup()
{
    // Otherwise the list would keep a node in freed memory.
    RemoveFromList();
}

void LightProbeGroup::AddToManager()
{
    RemoveFromList();
    GetLightProbeGroups().push_front(*this);
}

void LightProbeGroup::RemoveFromManager()
{
    RemoveFromList();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)
