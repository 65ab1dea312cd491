#include "Runtime/Shaders/ShaderParser/GpuSubProgramBuilder.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/BinarySubProgram.h"
#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuildSource.h"

#include <cstring>
#include <memory>

namespace
{
uint32_t ReadWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void LogShaderWarning(const char* format, const ShaderBuildSource& source)
{
    char message[1024];
    std::snprintf(message, sizeof(message), format, source.name != nullptr ? source.name : "<unknown shader>");
    DebugStringToFile(message, 0, "Runtime/Shaders/ShaderParser/GpuSubProgramBuilder", 0, kLogModeWarning,
                      source.instanceID);
}

bool IsOnNullDevice()
{
    return !IsGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull;
}

// The type check: usable, or none (with a warning for a variant made for another device).
// Text sub-programs (type 0) are judged by the device when it creates them; the null device
// keeps every type.
bool PassesTypeCheck(int type, const ShaderBuildSource& source)
{
    if (type == kShaderGpuProgramUnknown || IsOnNullDevice())
        return true;
    const GpuProgramTypeSupport support =
        GetGpuProgramTypeSupport(type, GetGpuProgramDeviceTraits(GetRealGfxDevice()));
    if (support == kGpuProgramTypeUnsupported)
        LogShaderWarning("Failed to create a shader variant in '%s'. You probably have precompiled shader asset from "
                         "an old Tolva version.",
                         source);
    return support == kGpuProgramTypeUsable;
}

void AddValueParams(GpuProgramParameters& params, const std::vector<ParsedVectorParam>& vectors,
                    const std::vector<ParsedMatrixParam>& matrices, int constantBuffer, std::set<int>* used)
{
    for (const ParsedVectorParam& p : vectors)
        params.AddVectorParam(p.index, p.type, p.columns, p.name.c_str(), constantBuffer, used);
    for (const ParsedMatrixParam& p : matrices)
        params.AddMatrixParam(p.index, p.type, p.name.c_str(), p.rows, 4, constantBuffer, used);
}

Tintforge::SubProgram* CreateFromParsed(const ParsedSubProgram& parsed, std::set<int>* used,
                                        const ShaderBuildSource& source)
{
    if (!PassesTypeCheck(parsed.gpuProgramType, source))
        return nullptr;
    ShaderKeywordSet keywords;
    for (const std::string& name : parsed.keywords)
        keywords.Enable(ShaderKeywords::Create(name.c_str()));
    Tintforge::SubProgram* subProgram = new Tintforge::SubProgram(parsed.gpuProgramType, parsed.programData, keywords, used);

    ChannelAssigns& channels = subProgram->GetChannelAssigns();
    if (channels.GetTargetMap() == 0)
    {
        for (int target = 0; target < kParsedChannelTargetCount; target++)
            if (parsed.channels.source[target] != -1)
                channels.Bind(parsed.channels.source[target], target);
        for (int channel = 0; channel < 32; channel++)
            if (parsed.channels.sourceMask & (1u << channel))
                channels.Bind(channel, -1);
        if (channels.GetTargetMap() == 0)
            channels.Bind(0, 0);
    }

    GpuProgramParameters& params = subProgram->GetParameters();
    AddValueParams(params, parsed.vectorParams, parsed.matrixParams, -1, used);
    for (const ParsedConstantBuffer& buffer : parsed.constantBuffers)
    {
        // A buffer the program binds with BindCB takes that slot; the others' bind points are the
        // device's to assign.
        const int index = params.AddConstantBuffer(buffer.name.c_str(), (buffer.size + 15) & ~15);
        for (const ParsedConstantBufferBinding& binding : parsed.constantBufferBindings)
            if (binding.name == buffer.name && binding.bindPoint >= 0)
                params.SetConstantBufferBindIndex(index, binding.bindPoint);
        AddValueParams(params, buffer.vectorParams, buffer.matrixParams, index, used);
    }
    params.MakeReady();
    for (const ParsedTextureParam& p : parsed.textureParams)
        params.AddTextureParam(p.index, p.samplerIndex, p.name.c_str(), p.dimension, used);
    for (const ParsedBufferParam& p : parsed.bufferParams)
        params.AddBufferParam(p.index, p.name.c_str(), 1, 0, used);
    return subProgram;
}
}

bool FindBinarySubProgramEntry(const uint8_t* block, size_t blockSize, int index, const uint8_t*& entry,
                               size_t& entrySize)
{
    if (block == nullptr || blockSize < 4 || index < 0)
        return false;
    const uint32_t count = ReadWord(block);
    if (static_cast<uint32_t>(index) >= count || (blockSize - 4) / 8 < count)
        return false;
    const uint8_t* pair = block + 4 + static_cast<size_t>(index) * 8;
    const uint32_t offset = ReadWord(pair);
    const uint32_t length = ReadWord(pair + 4);
    if (offset > blockSize || length > blockSize - offset)
        return false;
    entry = block + offset;
    entrySize = length;
    return true;
}

bool SubProgramPlatformSkipped(int rendererKind, int d3d11FeatureLevel, const char* platformText)
{
    const auto has = [platformText](const char* part) { return std::strstr(platformText, part) != nullptr; };
    switch (rendererKind)
    {
        case kGfxRendererOpenGL:        return !has("opengl");
        case kGfxRendererD3D9:          return !has("d3d9");
        case kGfxRendererD3D11:         return !has("d3d11") || (d3d11FeatureLevel <= 2 && !has("_9x"));
        // The platform tags of the GL back end's contexts, each with its trailing space.
        case kGfxRendererOpenGLES20:    return !has("gles ");
        case kGfxRendererOpenGLES3x:    return !has("gles3 ");
        case kGfxRendererOpenGLCore:    return !has("glcore ");
        case 3:                         return !has("ps3");
        case 6:                         return !has("xbox360");
        case 12:                        return !has("psp2");
        case 13:                        return !has("ps4");
        case 14:                        return !has("xboxone");
        default:                        return false;
    }
}

std::function<bool(const char*)> MakeCurrentDeviceSkipTest()
{
    if (!IsGfxDevice())
        return [](const char*) { return false; };
    const GpuProgramDeviceTraits traits = GetGpuProgramDeviceTraits(GetRealGfxDevice());
    bool sawCoreVariant = false;
    return [traits, sawCoreVariant](const char* platformText) mutable {
        const bool skipped = SubProgramPlatformSkipped(traits.renderer, traits.featureLevel, platformText);
        if (traits.renderer != kGfxRendererOpenGLCore)
            return skipped;
        if (!skipped)
        {
            sawCoreVariant = true;
            return false;
        }
        // A core context that also runs ES programs keeps their variants in a shader without core ones.
        const bool runsES = (traits.es30Compatible && std::strstr(platformText, "gles3 ") != nullptr) ||
                            (traits.es20Compatible && std::strstr(platformText, "gles ") != nullptr);
        return !runsES || sawCoreVariant;
    };
}

Tintforge::SubProgram* CreateGpuSubProgram(const ParsedSubProgram& parsed, std::set<int>* passPropertyIds,
                                           const ShaderBuildSource& source)
{
    if (parsed.gpuProgramIndex != -1)
    {
        const uint8_t* entry = nullptr;
        size_t entrySize = 0;
        if (!FindBinarySubProgramEntry(source.binaryData, source.binarySize, parsed.gpuProgramIndex, entry, entrySize))
            LogShaderWarning("Failed to find expected binary shader data in '%s'.", source);
        else
        {
            if (entrySize >= 8 && ReadWord(entry) == kBinarySubProgramMagic)
            {
                const int type = static_cast<int>(ReadWord(entry + 4));
                if (type != 0 && !PassesTypeCheck(type, source))
                    return nullptr;
            }
            const std::unique_ptr<ParsedSubProgram> record = ReadBinarySubProgram(entry, entrySize);
            if (record)
            {
                record->gpuProgramIndex = -1;
                return CreateFromParsed(*record, passPropertyIds, source);
            }
            LogShaderWarning("Failed to load GpuProgram from binary shader data in '%s'.", source);
        }
    }
    return CreateFromParsed(parsed, passPropertyIds, source);
}

Tintforge::Program* CreateGpuProgramForSlot(const ParsedProgram& parsed, int gpuProgramId,
                                            std::set<int>* passPropertyIds, const ShaderBuildSource& source)
{
    Tintforge::Program* program = new Tintforge::Program();
    program->SetGpuProgramID(gpuProgramId);
    const bool dropShadowSamplerVariants = !IsOnNullDevice() && !GetGraphicsCaps().hasShadowSamplers;
    for (size_t i = 0; i < parsed.subPrograms.size(); i++)
    {
        const ParsedSubProgram& sub = *parsed.subPrograms[i];
        if (dropShadowSamplerVariants)
        {
            bool shadowsNative = false;
            for (const std::string& name : sub.keywords)
                shadowsNative = shadowsNative || ShaderKeywords::Create(name.c_str()) == kShaderKeywordShadowsNative;
            if (shadowsNative)
                continue;
        }
        Tintforge::SubProgram* subProgram = CreateGpuSubProgram(sub, passPropertyIds, source);
        if (subProgram == nullptr)
            continue;
        if (i == 0)
            subProgram->EnsureGpuProgram();
        program->AddSubProgram(subProgram);
    }
    return program;
}
