#include "Runtime/Terrain/TreeBillboardNode.h"

#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/Billboards/BillboardBatchManager.h"
#include "Runtime/Graphics/SharedPropertySheet.h"

void TerrainTreeBillboardRenderer::Render(int, const ChannelAssigns& channels)
{
    BillboardAsset* asset = m_Billboard;
    if (asset == nullptr)
        return;
    const SharedPropertySheet* custom = GetCustomProperties();
    GetBillboardBatchManager().DrawBillboard(channels, asset->GetData(), m_Width, m_Height, m_Rotation, m_WindTime, asset->GetInstanceID(),
                                             custom != nullptr ? &custom->GetSheet() : nullptr);
}
