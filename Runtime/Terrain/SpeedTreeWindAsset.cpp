/*
 * Ties the registration of a wind record to the life of the asset that holds it. Waking gives the
 * manager a pointer to the embedded record, and main-thread cleanup withdraws that pointer.
 */
#include "Runtime/Terrain/SpeedTreeWindAsset.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddSpeedTreeWindAssetRegistration(void*)
{
    AddCoreClassRegistration(&SpeedTreeWindAsset::RegisterClassCallbacks);
}

InitCleanupRegistration gSpeedTreeWindAssetRegistration(AddSpeedTreeWindAssetRegistration, nullptr);
}

void SpeedTreeWindAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManagerPtr())
        manager->RegisterWind(&m_Wind);
}

void SpeedTreeWindAsset::MainThreadCleanup()
{
    // Withdrawn before the base cleanup, while the record the manager points to still exists.
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManagerPtr())
        manager->UnregisterWind(&m_Wind);
    Super::MainThreadCleanup();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SpeedTreeWindAsset)
