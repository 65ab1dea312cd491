#pragma once

// What one job of the procedural-texture system needs of its material, copied on the main thread
// when the job is queued so that the worker never touches the material: the linked graph, the
// input values in graph order, the outputs and their textures, the image inputs' textures and the
// memory budget levels.

#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;
struct SubstancePackageData;

struct ProceduralMaterialData
{
    struct Output
    {
        uint32_t uid;               // the output's UID in the graph
        int texture;                // instance ID of the ProceduralTexture that receives it
        bool generated;             // the texture holds generated pixels already
    };
    struct Input
    {
        uint32_t flags;             // SubstanceInputFlags
        bool image;                 // an image input: its pixels are asked for at every computation
        std::vector<uint32_t> alteredOutputs;   // authored UIDs of the outputs it changes
    };

    int owner = 0;                  // the material's instance ID
    Hash128 hash;
    SubstancePackageData* package = nullptr;    // the material's package, one reference held; none without one
    std::vector<uint8_t> graph;     // linked graph bytes
    std::vector<float> values;      // four per graph input
    std::vector<Input> inputs;      // per graph input
    std::vector<Output> outputs;
    std::vector<int> textureInputs; // per graph input: the texture's instance ID, 0 for none
    int activeBudgetLevel = 0;
    int idleBudgetLevel = 0;
    bool readable = false;          // every output is computed at every pass
    bool usesCache = false;         // behaviour 4 or 5 and no input changed since load
    bool cacheWritten = false;      // the output cache was written since load
    bool producedOutputs = false;   // set by the worker once outputs are handed over
    bool linkFailed = false;        // set by the worker when the graph could not be linked
};

// The job of a material: its outputs, inputs and shape as they are now. Outputs whose texture is
// gone are left out.
ProceduralMaterialData* CreateProceduralMaterialData(const ProceduralMaterial& material);
void DestroyProceduralMaterialData(ProceduralMaterialData* job);
