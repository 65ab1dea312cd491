#include "Runtime/BaseClasses/PreloadData.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

void PreloadData::GetPreloadAssets(dynamic_array<int>& instanceIDs) const
{
    instanceIDs.reserve(instanceIDs.size() + m_Assets.size());
    for (const PPtr<Object>& asset : m_Assets)
        instanceIDs.push_back(asset.GetInstanceID());
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
