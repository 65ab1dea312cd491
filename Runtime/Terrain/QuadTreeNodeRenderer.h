#pragma once

// The one-frame renderer of one drawn terrain patch and one material pass: the camera culls and
// sorts it with the scene's renderers and calls Render with the pass it has set, which draws the
// patch's buffers (made or refreshed first when needed). Made in the terrain renderer's step 3,
// destroyed with the camera's one-frame renderers after the render.

#include "Runtime/Camera/IntermediateRenderer.h"

struct QuadTreeNode;
class TerrainRenderer;

class QuadTreeNodeRenderer : public IntermediateRenderer
{
public:
    void SetPatch(TerrainRenderer* renderer, QuadTreeNode* node) { m_TerrainRenderer = renderer; m_Node = node; }
    TerrainRenderer* GetTerrainRenderer() const     { return m_TerrainRenderer; }
    QuadTreeNode* GetNode() const                   { return m_Node; }

    // The subset index is ignored: a patch is one draw.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

private:
    TerrainRenderer* m_TerrainRenderer = nullptr;
    QuadTreeNode* m_Node = nullptr;
};
