/*
 * Hands the patch to the terrain renderer after setting this renderer's custom properties; without
 * a renderer or node it draws nothing.
 */
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"

#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Terrain/TerrainRenderer.h"

void QuadTreeNodeRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_TerrainRenderer == nullptr || m_Node == nullptr)
        return;
    DrawUtil::SetCustomProperties(GetCustomProperties());
    m_TerrainRenderer->DrawNode(*m_Node, channels);
}
