#pragma once

// Which of a camera's active lights reach each visible renderer, most important first. Jobs over
// ranges of the visible nodes each write their own list and offsets; a combine job concatenates
// them into the cull results' per-object lights: the lights of visible node i are the records
// from perObjectLightOffsets[i] up to perObjectLightOffsets[i + 1].

#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class BaseRenderer;
struct ActiveLights;
struct VisibleNode;

struct PerObjectLight
{
    int32_t lightIndex;                 // into the active lights
    float importance;
};

// Light-probe lit: probe mode 1 with probe tetrahedra, or mode 2 with probe positions, and
// neither a static nor a dynamic lightmap.
bool IsLightProbeLit(const BaseRenderer& renderer, bool hasTetrahedra, bool hasPositions);

// Whether each visible node needs lights: all on the vertex-lit and forward paths; on the
// deferred paths those drawn forward (a material queue above 2500, or a shader without the
// path's pass). needs gets one byte per node.
void ComputeNeedsPerObjectLights(int renderPath, const VisibleNode* nodes, int count, uint8_t* needs);

// Appends the node's lights (eligible: skipBaked clear or not baked for lightmapped objects, the
// layer in the light's mask) and sorts what it appended by importance, highest first; returns
// whether a light of the two further groups reached the node.
bool CullLightsForObject(const ActiveLights& lights, const VisibleNode& node, uint32_t layerMask, bool skipBaked,
                         dynamic_array<PerObjectLight>& out);

// Schedules the jobs into group (the null group when nothing is scheduled); nothing at all, and
// the results untouched, without visible nodes or active lights. The inputs must stay put until
// the group has completed.
void CullPerObjectLights(JobGroupID& group, int renderPath, VisibleNode* nodes, int nodeCount, const ActiveLights& lights,
                         dynamic_array<PerObjectLight>& indices, dynamic_array<int32_t>& offsets);
