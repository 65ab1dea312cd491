/*
 * Builds the runtime shader from the parsed tree, which is only read here. CreateShaderImpl walks
 * the sub-shaders, CreateSubShader picks a builder by the kind of each pass, and CreateNormalPass
 * fills in state, tags and stage programs. A new pass or program carries one reference for its
 * creator, released once it has been handed to its owner. A null result travels upwards: a dropped
 * normal pass is merely skipped, while a use-pass that adds nothing discards its whole sub-shader.
 * Fallback and dependencies are resolved last, when the shader's own sub-shaders are in place.
 */
#include "Runtime/Shaders/ShaderParser/RuntimeShaderBuilder.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/GpuSubProgramBuilder.h"
#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuildSource.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstdio>
#include <vector>

using Tintforge::Pass;
using Tintforge::PropertyBoundFloat;
using Tintforge::ShaderImpl;
using Tintforge::StencilFaceDescription;
using Tintforge::SubShader;

namespace
{
// The constant counts only when no property drives the setting. A value bound to property 7
// becomes {0, 7} whatever constant was stored beside it, and an unbound 2 becomes {2, -1}.
PropertyBoundFloat Bound(const ParsedValue& value)
{
    return PropertyBoundFloat{value.propertyId == -1 ? value.value : 0.0f, value.propertyId};
}

// All four parameters have the same type, so swapped arguments would still compile; callers must
// keep the order compare, pass, fail, depth fail.
StencilFaceDescription Face(const ParsedValue& compare, const ParsedValue& pass, const ParsedValue& fail,
                            const ParsedValue& zFail)
{
    StencilFaceDescription face;
    face.compare = Bound(compare);
    face.passOp = Bound(pass);
    face.failOp = Bound(fail);
    face.zFailOp = Bound(zFail);
    return face;
}

// A setting bound to a property never qualifies, even if its stored constant is 1, because its
// value is not known while building.
bool IsConstantOne(const ParsedValue& value)
{
    return value.propertyId == -1 && value.value == 1.0f;
}
}

void ConvertPassState(const ParsedRenderState& parsed, Pass& pass)
{
    Tintforge::PassStateDescription& state = pass.GetState();
    state.cullMode = Bound(parsed.cull);
    state.depthBiasFactor = Bound(parsed.offsetUnits);
    state.depthBiasUnits = Bound(parsed.offsetFactor);
    const auto lightMode = parsed.tags.find(kShaderTagLightMode);
    // A shadow caster pass with the constants "Offset 1, 1" ends up with no bias at all. Both
    // numbers must be exactly 1 and unbound: "Offset 1, 2" or "Offset [_F], 1" keeps its values.
    if (IsConstantOne(parsed.offsetUnits) && IsConstantOne(parsed.offsetFactor) && lightMode != parsed.tags.end() &&
        lightMode->second == kShaderTagShadowCaster)
    {
        state.depthBiasFactor = PropertyBoundFloat{0, -1};
        state.depthBiasUnits = PropertyBoundFloat{0, -1};
    }

    state.srcBlend = Bound(parsed.srcBlend);
    state.dstBlend = Bound(parsed.dstBlend);
    state.srcBlendAlpha = Bound(parsed.srcBlendAlpha);
    state.dstBlendAlpha = Bound(parsed.dstBlendAlpha);
    state.blendOp = Bound(parsed.blendOp);
    state.blendOpAlpha = Bound(parsed.blendOpAlpha);
    state.colorMask = Bound(parsed.colorMask);
    state.alphaToMask = Bound(parsed.alphaToMask);

    state.depthWrite = Bound(parsed.zWrite);
    state.depthFunc = Bound(parsed.zTest);

    pass.GetStencilRef() = Bound(parsed.stencilRef);
    // The stencil reference is kept on the pass, outside the state description, and its property
    // is recorded as used. An id such as 5 is inserted; -1, or an id with either of its top two
    // bits set, is not.
    if (parsed.stencilRef.propertyId != -1 && (parsed.stencilRef.propertyId & 0xC0000000) == 0)
        pass.GetUsedPropertyIds().insert(parsed.stencilRef.propertyId);
    state.stencilReadMask = Bound(parsed.stencilReadMask);
    state.stencilWriteMask = Bound(parsed.stencilWriteMask);
    state.stencilBoth = Face(parsed.stencilComp, parsed.stencilPass, parsed.stencilFail, parsed.stencilZFail);
    state.stencilFront = Face(parsed.stencilCompFront, parsed.stencilPassFront, parsed.stencilFailFront,
                              parsed.stencilZFailFront);
    state.stencilBack =
        Face(parsed.stencilCompBack, parsed.stencilPassBack, parsed.stencilFailBack, parsed.stencilZFailBack);
}

void CreateDefaultProperties(const ParsedShader& parsed, ShaderPropertySheet& sheet)
{
    for (const ParsedProperty& property : parsed.properties)
    {
        const int id = GetFastPropertyNameID(property.name.c_str());
        // Colours count as gamma values even without the flag, while floats, ranges and vectors
        // need the flag for it.
        const bool gamma = property.type == kParsedColor || (property.flags & kParsedGamma) != 0;
        const float* v = property.defaultValue;
        switch (property.type)
        {
            case kParsedFloat:
            case kParsedRange:
                sheet.SetFloat(id, v[0], gamma);
                break;
            case kParsedTexture:
                // The default texture is passed on as the id of its name, with -1 standing for a
                // property that declares none.
                sheet.AddTextureWithDefault(id, property.textureDimension,
                                            property.defaultTextureName.empty()
                                                ? -1
                                                : GetFastPropertyNameID(property.defaultTextureName.c_str()));
                break;
            // Colours and vectors share this branch, since both are stored as four components and
            // differ only in the gamma argument.
            default:
                sheet.SetVector(id, Vector4f(v[0], v[1], v[2], v[3]), gamma);
                break;
        }
    }
}

Pass* CreateNormalPass(const ParsedNormalPass& parsed, const ShaderBuildSource& source)
{
    // The test comes before a pass is allocated, so returning null leaves nothing to release. A
    // pass without a LightMode tag is not affected.
    if (!GetGraphicsCaps().deferredLoopSupported)
    {
        const int deferredTag = GetShaderTagID("Deferred");
        const auto lightMode = parsed.state.tags.find(kShaderTagLightMode);
        if (lightMode != parsed.state.tags.end() && lightMode->second == deferredTag)
            return nullptr;
    }
    Pass* pass = Pass::NewPass();
    ConvertPassState(parsed.state, *pass);
    MergeParsedTags(parsed.state.tags, pass->GetTags());
    // This must follow the merge above: it looks at the pass's own tags, so an explicit LightMode
    // wins and only an untagged lit pass becomes a vertex-lit one.
    if (parsed.state.lighting && pass->GetTags().count(kShaderTagLightMode) == 0)
        pass->GetTags()[kShaderTagLightMode] = kShaderTagVertex;
    pass->SetName(TolvaStr(parsed.state.name.c_str()));
    // The slot index of the parsed program is also the runtime slot. A stage the description
    // leaves out stays unset on the pass.
    for (int slot = 0; slot < kParsedProgramSlotCount; slot++)
    {
        if (!parsed.programs[slot])
            continue;
        // The ids of the properties the stage reads go into the same set that ConvertPassState may
        // have put the stencil reference in.
        Tintforge::Program* program =
            CreateGpuProgramForSlot(*parsed.programs[slot], parsed.state.gpuProgramId, &pass->GetUsedPropertyIds(), source);
        pass->SetProgram(slot, program);
        program->Release();
    }
    // Runs after the loop, so that the programs of all the stages are in place when failed
    // variants are removed.
    pass->RemoveFailedVariants();
    // With a device present, the state block for key 0 is requested while building; without one
    // the pass is still complete as a description.
    if (IsGfxDevice())
        pass->GetStateBlock(0, nullptr, nullptr);
    return pass;
}

Pass* CreateGrabPass(const ParsedGrabPass& parsed)
{
    Pass* pass = new Pass(Pass::kGrabPass);
    pass->SetName(TolvaStr(parsed.name.c_str()));
    MergeParsedTags(parsed.tags, pass->GetTags());
    if (!parsed.textureName.empty())
        pass->SetGrabTextureName(GetFastPropertyNameID(parsed.textureName.c_str()));
    return pass;
}

int ResolveUsePass(const std::string& passPath, SubShader& target, ShaderErrors* errors,
                   const ShaderBuildSource& source)
{
    std::string shaderName, passName;
    // SplitUsePassPath receives the error list, so a malformed path is reported there and this
    // method only has to return 0.
    if (!SplitUsePassPath(passPath, shaderName, passName, errors))
        return 0;
    const ShaderImpl* shader = source.findShader ? source.findShader(TolvaStr(shaderName.c_str())) : nullptr;
    // source.findShader may be left empty; the look-up then counts as not found, just like an
    // unknown name or a shader that has no sub-shaders.
    if (shader == nullptr || shader->GetSubShaderCount() == 0)
        return 0;
    std::vector<Pass*> found;
    shader->GetSubShader(0).FindPassesByName(TolvaStr(passName.c_str()), found);
    // Passes keep the order in which they were found. Each one arrives with a reference that is
    // given up once the target has it.
    for (Pass* pass : found)
    {
        target.AddPass(pass);
        pass->Release();
    }
    return static_cast<int>(found.size());
}

SubShader* CreateSubShader(const ParsedSubShader& parsed, ShaderErrors* errors, const ShaderBuildSource& source)
{
    SubShader* subShader = new SubShader();
    for (const auto& parsedPass : parsed.passes)
    {
        switch (parsedPass->kind)
        {
            case kParsedNormalPass:
            {
                // Null means the device cannot run this pass. The sub-shader goes on without it,
                // unlike with a failed use-pass below.
                if (Pass* pass = CreateNormalPass(static_cast<const ParsedNormalPass&>(*parsedPass), source))
                {
                    subShader->AddPass(pass);
                    pass->Release();
                }
                break;
            }
            case kParsedUsePass:
                if (ResolveUsePass(static_cast<const ParsedUsePass&>(*parsedPass).passPath, *subShader, errors,
                                   source) == 0)
                {
                    // Passes added earlier go with the sub-shader, and passes after this one are
                    // never built.
                    delete subShader;
                    return nullptr;
                }
                break;
            case kParsedGrabPass:
            {
                Pass* pass = CreateGrabPass(static_cast<const ParsedGrabPass&>(*parsedPass));
                subShader->AddPass(pass);
                pass->Release();
                break;
            }
        }
    }
    MergeParsedTags(parsed.tags, subShader->GetTags());
    subShader->SetLOD(parsed.lod);
    return subShader;
}

std::unique_ptr<ShaderImpl> CreateShaderImpl(const ParsedShader& parsed, ShaderErrors* errors,
                                             const ShaderBuildSource& source)
{
    std::unique_ptr<ShaderImpl> shader(new ShaderImpl());
    // The comparison is exact, so names differing in case are not caught here. On a match the
    // fallback name stays unset, which keeps the shader from being looked up as its own fallback.
    if (!parsed.fallback.empty() && parsed.fallback == parsed.name)
    {
        char message[1024];
        std::snprintf(message, sizeof(message), "can't fallback to the same shader name '%s'", parsed.name.c_str());
        // Recorded as a warning, so the build carries on. The error list must not be null here.
        errors->AddShaderError(message, 0, true, false);
    }
    else
        shader->SetFallbackName(TolvaStr(parsed.fallback.c_str()));
    shader->SetCustomEditorName(TolvaStr(parsed.customEditor.c_str()));
    for (const auto& dependency : parsed.dependencies)
        shader->AddDependency(TolvaStr(dependency.first.c_str()), TolvaStr(dependency.second.c_str()));
    CreateDefaultProperties(parsed, shader->GetDefaultProperties());
    for (const auto& parsedSubShader : parsed.subShaders)
        if (SubShader* subShader = CreateSubShader(*parsedSubShader, errors, source))
            shader->AddSubShader(subShader);
    // Has to come after the loop above: the fallback's sub-shaders are appended, so the shader's
    // own ones keep the lower indices and come first.
    shader->SetupFallback(source.findShader);
    shader->ResolveDependencies(source.findShader);
    return shader;
}
