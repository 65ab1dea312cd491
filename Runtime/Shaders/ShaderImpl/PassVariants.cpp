/*
 * Picks the compiled variant for each program slot of a pass and hashes the values those variants
 * would be given. Choosing is a loop that restarts whenever a variant fails, and falls back to the
 * error shader's variants when the pass cannot be drawn. The hash asks the same per-program
 * matching for its variants, so it covers just the parameters that the current keywords bring into
 * use.
 */
#include "Runtime/Shaders/ShaderImpl/PassVariants.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/GpuProgramValues.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderPropertyValues.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <cstring>

namespace
{
const int kMaxVariantRetries = 10;
// The program classes of the OpenGL back ends, which need a vertex variant with a fragment one.
const int kGLProgramImplType = 6;

// Takes the first variant of each slot in the first pass of the active sub-shader, with no keyword
// matching. Without an error shader, a pass or a variant, the slot is set to null, so out is
// always fully written.
void ChooseErrorShaderVariants(const Tintforge::ShaderImpl* errorShader, Tintforge::SubProgram** out)
{
    const Tintforge::Pass* pass = nullptr;
    if (errorShader != nullptr && errorShader->GetSubShaderCount() > 0)
    {
        const Tintforge::SubShader& subShader = errorShader->GetSubShader(errorShader->GetActiveSubShaderIndex());
        pass = subShader.GetPassCount() > 0 ? subShader.GetPass(0) : nullptr;
    }
    for (int slot = 0; slot < Tintforge::Pass::kProgramSlotCount; slot++)
    {
        const Tintforge::Program* program = pass != nullptr ? pass->GetProgram(slot) : nullptr;
        out[slot] = program != nullptr && program->GetSubProgramCount() > 0 ? &program->GetSubProgram(0) : nullptr;
        if (out[slot] != nullptr)
            out[slot]->EnsureGpuProgram();
    }
}
}

namespace Tintforge
{
PassVariantChoice ChooseSubPrograms(Pass& pass, const ShaderKeywordSet& requested, const ShaderImpl* errorShader,
                                    SubProgram* out[Pass::kProgramSlotCount])
{
    int retries = 0;
    bool failed = false;
    bool giveUp = false;
    for (int slot = 0; slot < Pass::kProgramSlotCount; slot++)
    {
        Program* program = pass.GetProgram(slot);
        out[slot] = nullptr;
        if (program == nullptr)
            continue;
        ShaderKeywordSet chosen;
        int status = kSubProgramMatched;
        out[slot] = program->GetMatchingSubProgram(requested, chosen, status);
        if (status != kSubProgramFailed)
            continue;
        failed = true;
        // A stage's remembered choice may be a set that just failed elsewhere, and such variants
        // are destroyed below: every stage chooses afresh.
        for (int other = 0; other < Pass::kProgramSlotCount; other++)
            if (Program* stage = pass.GetProgram(other))
            {
                stage->AddFailedKeywordSet(requested);
                stage->AddFailedKeywordSet(chosen);
                stage->ForgetMatches();
            }
        // Variants already picked for earlier slots are dropped too, since they may be among those
        // removed below.
        for (int other = 0; other < Pass::kProgramSlotCount; other++)
            out[other] = nullptr;
        // The loop's increment turns -1 into 0, so the first nine failures restart at the first
        // slot. The tenth gives up, and whatever the remaining slots pick is then replaced by the
        // error shader's variants.
        if (++retries < kMaxVariantRetries)
            slot = -1;
        else
            giveUp = true;
    }
    if (failed)
    {
        // The pass is told of the failed sets before their variants are removed.
        for (int slot = 0; slot < Pass::kProgramSlotCount; slot++)
            if (const Program* program = pass.GetProgram(slot))
                pass.AddRemovedKeywordSets(program->GetFailedKeywordSets());
        pass.RemoveFailedVariants();
    }
    const SubProgram* vertex = out[Pass::kVertexSlot];
    const SubProgram* fragment = out[Pass::kFragmentSlot];
    const bool fragmentNeedsVertex = vertex == nullptr && fragment != nullptr && fragment->GetGpuProgram() != nullptr &&
                                     fragment->GetGpuProgram()->GetImplType() == kGLProgramImplType;
    // A pass that failed at first but found working variants in a later round still counts as
    // chosen; failed only decides which of the two error results is returned.
    if (!pass.IsUnsupported() && !giveUp && !fragmentNeedsVertex)
        return kPassVariantsChosen;
    ChooseErrorShaderVariants(errorShader, out);
    return failed ? kPassVariantsFailedUseErrorShader : kPassVariantsUnsupportedUseErrorShader;
}

uint32_t ComputePassParameterHash(Pass& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet* properties,
                                  const ShaderPropertySheet* globals)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The pass's address goes into the hash, so equal values in two passes hash different bytes.
    // It also means a hash has no meaning outside the running process.
    const uintptr_t identity = reinterpret_cast<uintptr_t>(&pass);
    bytes.resize_uninitialized(sizeof(identity) + sizeof(keywords.words));
    std::memcpy(bytes.data(), &identity, sizeof(identity));
    std::memcpy(bytes.data() + sizeof(identity), keywords.words, sizeof(keywords.words));
    static const BuiltinShaderParamValues kNoDevice;
    const ShaderPropertyValueScope scope = {properties, globals,
                                            IsGfxDevice() ? GetGfxDevice().GetBuiltinParamValues() : kNoDevice};
    for (int slot = 0; slot < Pass::kProgramSlotCount; slot++)
    {
        Program* program = pass.GetProgram(slot);
        if (program == nullptr)
            continue;
        ShaderKeywordSet chosen;
        int status = kSubProgramMatched;
        // A slot with no matching variant adds no values.
        if (SubProgram* variant = program->GetMatchingSubProgram(keywords, chosen, status))
            PrepareGpuProgramValues(variant->GetParameters(), scope, bytes, nullptr);
    }
    return MurmurHash2A(bytes.data(), bytes.size(), 0x9747B28C);
}
}
