/*
 * Takes the worker's snapshot of a material and later frees it. Creation copies the single values,
 * walks the inputs once to fill three lists in step, then adds the outputs whose textures still
 * exist. Graph identifiers start out as the stored ones, for the linker to replace. A job owns its
 * references, so each one created has to end in DestroyProceduralMaterialData.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"

#include "External/Substance/SubstanceGraph.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceLinkedData.h"
#include "Runtime/Graphics/Substance/SubstancePackageData.h"

namespace
{
// Integer vectors share the float type of the same width; a single integer keeps its own. Any type
// not listed counts as an image, so a new numeric type needs a case here, or its values reach the
// job as zeros.
uint32_t GraphInputType(int internalType)
{
    switch (internalType)
    {
        case kSubstanceInputFloat: return kSubstanceGraphFloat1;
        case kSubstanceInputFloat2: case kSubstanceInputInteger2: return kSubstanceGraphFloat2;
        case kSubstanceInputFloat3: case kSubstanceInputInteger3: return kSubstanceGraphFloat3;
        case kSubstanceInputFloat4: case kSubstanceInputInteger4: return kSubstanceGraphFloat4;
        case kSubstanceInputInteger: return kSubstanceGraphInteger1;
        default: return kSubstanceGraphImage;
    }
}
}

ProceduralMaterialData* CreateProceduralMaterialData(const ProceduralMaterial& material)
{
    ProceduralMaterialData* job = TOLVA_NEW(ProceduralMaterialData, kMemSubstance)();
    job->owner = material.GetInstanceID();
    job->hash = material.GetHash();
    job->package = material.GetPackageData();
    // The job's own reference keeps the package alive if the material releases its one while the
    // job waits.
    if (job->package != nullptr)
        job->package->Retain();
    job->activeBudgetLevel = material.GetActiveBudgetLevel();
    job->idleBudgetLevel = material.GetIdleBudgetLevel();
    job->readable = material.IsReadable();
    job->usesCache = material.UsesOutputCache() && !material.HasFlag(kFlagModifiedSinceLoad);
    job->cacheWritten = material.HasFlag(kFlagCacheWritten);
    job->prototypeName = material.GetPrototypeName();
    job->flags = material.GetFlags();
    job->loadingBehavior = material.GetLoadingBehavior();

    const std::vector<int>& textureInputs = material.GetTextureInputIDs();
    // The material lists texture IDs per image input, the job per graph input, so images are
    // counted apart. Inputs float, image, float3, image with IDs 11 and 12 give 0, 11, 0, 12.
    size_t imageRank = 0;
    for (const SubstanceInput& input : material.GetInputs())
    {
        const uint32_t type = GraphInputType(input.internalType);
        // Four slots are filled whatever the type, so input i starts at 4 * i.
        for (int component = 0; component < 4; ++component)
            job->values.push_back(type == kSubstanceGraphImage ? 0.0f : input.value.scalar[component]);
        // The size is read before the push, so the index is the input's own position.
        job->inputs.push_back(ProceduralMaterialData::Input{input.flags, type == kSubstanceGraphImage,
                                                            std::vector<uint32_t>(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end()),
                                                            input.name, input.internalIdentifier, input.internalIndex, input.internalIdentifier,
                                                            int(job->inputs.size())});
        int texture = 0;
        if (type == kSubstanceGraphImage)
        {
            if (imageRank < textureInputs.size())
                texture = textureInputs[imageRank];
            ++imageRank;
        }
        job->textureInputs.push_back(texture);
    }
    for (const PPtr<ProceduralTexture>& reference : material.GetTextureReferences())
        if (const ProceduralTexture* texture = reference)
            job->outputs.push_back(ProceduralMaterialData::Output{
                texture->GetAuthoredUID(), texture->GetInstanceID(), texture->HasBeenGenerated(), texture->GetAuthoredUID(), texture->GetAuthoredUID(),
                int(texture->GetGeneratedTextureFormat()), int(texture->GetUsageMode()), texture->GeneratesMipmaps(), texture->GetAlphaSource(),
                texture->GetAlphaSourceAuthoredUID(), texture->GetAlphaSourceAuthoredUID(), texture->IsAlphaSourceGrayscale(),
                texture->IsAlphaSourceInverted()});
    return job;
}

void DestroyProceduralMaterialData(ProceduralMaterialData* job)
{
    if (job != nullptr && job->package != nullptr)
        job->package->Release();
    // Still null when the job is destroyed before being linked.
    if (job != nullptr && job->linked != nullptr)
        job->linked->Release();
    TOLVA_DELETE(job, kMemSubstance);
}
