#pragma once

// What one job of the procedural-texture system needs of its material, copied on the main thread
// when the job is queued so that the worker never touches the material: the package, the
// input values in graph order, the outputs and their textures, the image inputs' textures and the
// memory budget levels. The linker fills in the identifiers and indices the linked graph gives.

#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;
struct SubstanceLinkedData;
struct SubstancePackageData;

struct ProceduralMaterialData
{
    struct Output
    {
        uint32_t uid;               // the output's authored UID
        int texture;                // instance ID of the ProceduralTexture that receives it
        bool generated;             // the texture holds generated pixels already
        uint32_t linkedUid;         // its UID in the linked graph: the one computed
        uint32_t selectionUid;      // the UID the linker selects it by
        int textureFormat;          // TextureFormat of the generated texture
        int usageMode;              // TextureUsageMode of the texture
        bool mipmaps;
        int alphaSource;            // 0: alpha from the output itself
        uint32_t alphaSourceUid;    // authored UID of the alpha source
        uint32_t alphaSourceLinkedUid;
        bool alphaSourceIsGrayscale;
        bool alphaSourceIsInverted;
    };
    struct Input
    {
        uint32_t flags;             // SubstanceInputFlags
        bool image;                 // an image input: its pixels are asked for at every computation
        std::vector<uint32_t> alteredOutputs;   // authored UIDs of the outputs it changes
        TolvaStr name;
        uint32_t internalIdentifier;    // the package's UID, 0 when stored without one
        uint32_t storedIndex;           // the index it was stored with, in a link of the whole package
        uint32_t linkedIdentifier;      // its UID in the linked graph
        int index;                      // its index in the linked graph, -1 for none
    };

    int owner = 0;                  // the material's instance ID
    Hash128 hash;
    SubstancePackageData* package = nullptr;    // the material's package, one reference held; none without one
    TolvaStr prototypeName;
    uint32_t flags = 0;             // ProceduralMaterialFlags; the linker sets kFlagBroken or kFlagLinkPending
    int loadingBehavior = 0;
    SubstanceLinkedData* linked = nullptr;      // set by the linker, one reference held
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
