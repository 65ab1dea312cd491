#pragma once

// What every scene node of a tree renderer adds to its renderer class: the tree it draws and its
// light-probe use, which the tree renderer sets from the terrain's baked tree probes.

#include "Runtime/Camera/IntermediateRenderer.h"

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

private:
    int m_TreeInstance = -1;
};

// One material of one mesh renderer of a LOD-group tree: the renderer's mesh sub-mesh at the
// tree's matrix times the renderer's own local matrix within the prefab.
class TerrainTreeLODMeshRenderer : public TreeSceneNode<MeshIntermediateRenderer>
{
};
