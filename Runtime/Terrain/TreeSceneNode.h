#pragma once

// What every scene node of a tree renderer adds to its renderer class: the tree it draws, its
// light-probe use, which the tree renderer sets from the terrain's baked tree probes, and the
// tree's wind sheet, shared by reference with the tree's other nodes.

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Graphics/SharedPropertySheet.h"

template<typename RendererClass>
class TreeSceneNode : public RendererClass
{
public:
    int  GetTreeInstance() const            { return m_TreeInstance; }
    void SetTreeInstance(int instance)      { m_TreeInstance = instance; }

    // mode: a LightProbeMode; probe: the chosen probe for kLightProbeModeSpecified, else -1.
    void SetLightProbes(int mode, int probe)
    {
        this->m_LightProbeMode = mode;
        this->m_LastLightProbeTetIndex = probe;
    }

    // Draws with the sheet (null: none), holding a reference to it.
    void ShareProperties(SharedPropertySheet* sheet)
    {
        if (sheet == this->m_CustomProperties)
            return;
        if (sheet != nullptr)
            sheet->AddRef();
        if (this->m_CustomProperties != nullptr)
            this->m_CustomProperties->Release();
        this->m_CustomProperties = sheet;
    }

private:
    int m_TreeInstance = -1;
};

// One material of one mesh renderer of a LOD-group tree: the renderer's mesh sub-mesh at the
// tree's matrix times the renderer's own local matrix within the prefab.
class TerrainTreeLODMeshRenderer : public TreeSceneNode<MeshIntermediateRenderer>
{
public:
    // A swaying tree's meshes are drawn one by one with their own wind values.
    bool AllowsBatching() const override        { return !m_WindEnabled && MeshIntermediateRenderer::AllowsBatching(); }
    void SetWindEnabled(bool enabled)           { m_WindEnabled = enabled; }
    bool IsWindEnabled() const                  { return m_WindEnabled; }
    // The source renderer's first material does not ask for wind: the node looks up no wind.
    void SetNoWind(bool noWind)                 { m_NoWind = noWind; }
    bool HasNoWind() const                      { return m_NoWind; }

private:
    bool m_WindEnabled = false;
    bool m_NoWind = true;
};

// One material of a mesh-prototype tree: the prototype's mesh sub-mesh at the tree's position,
// drawn with the tree's own values (bending in the wind, tint, scale, squash plane), which the tree
// renderer sets on every frame the tree is drawn as a mesh.
class TerrainTreeMeshRenderer : public TreeSceneNode<MeshIntermediateRenderer>
{
};
