#pragma once

// The billboard of a LOD-group tree whose group ends in a billboard renderer: the asset's
// billboard at the origin of the node's matrix (the tree's position), scaled by the prototype's
// and the tree's scales and turned by the tree's rotation, drawn through the billboard batch
// manager. A run of such nodes that the render loop hands over at once is one batch of the
// manager, drawn with the first node's sheet.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Terrain/TreeSceneNode.h"

class BillboardAsset;
struct RenderNodeQueue;
struct RenderNodeRun;

class TerrainTreeBillboardRenderer : public TreeSceneNode<IntermediateRenderer>
{
public:
    explicit TerrainTreeBillboardRenderer(PPtr<BillboardAsset> billboard) : m_Billboard(billboard) {}

    // nothing when the asset is gone
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override        { return true; }
    // The node, drawn in runs by RenderMultiple.
    uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag) override;
    // With dynamic batching one batch of every node's billboard at its matrix's position, with the
    // first node's sheet; without, each node alone at its matrix. Nodes of other kinds in the run
    // are drawn alone; a node whose asset is gone draws nothing.
    static void RenderMultiple(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels);

    void  SetBillboard(PPtr<BillboardAsset> billboard)  { m_Billboard = billboard; }
    PPtr<BillboardAsset> GetBillboard() const           { return m_Billboard; }
    // The tree's scaled size and its turn, when the tree is overwritten.
    void  SetShape(float width, float height, float rotation)
    {
        m_Width = width;
        m_Height = height;
        m_Rotation = rotation;
    }
    float GetWidth() const          { return m_Width; }
    float GetHeight() const         { return m_Height; }
    float GetRotation() const       { return m_Rotation; }
    // The wind's oscillation clock, passed to the billboard shader with the scales and the angle.
    void  SetWindTime(float time)   { m_WindTime = time; }
    float GetWindTime() const       { return m_WindTime; }
    // The node's material does not ask for wind: the node looks up no wind.
    void  SetNoWind(bool noWind)    { m_NoWind = noWind; }
    bool  HasNoWind() const         { return m_NoWind; }

private:
    PPtr<BillboardAsset> m_Billboard;
    float m_Width = 0.0f;           // prototype scale x x tree width scale
    float m_Height = 0.0f;          // prototype scale y x tree height scale
    float m_Rotation = 0.0f;        // radians about y
    float m_WindTime = 0.0f;
    bool  m_NoWind = true;
};
