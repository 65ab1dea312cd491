/*
 * Connects shader programs to a Direct3D 9 device: it creates and destroys them, binds the vertex
 * and pixel shaders of a pass, and uploads their constants. SetShaders records the programs and
 * parameter blocks; SetMaterialPropertyValues later works on those records, and BeforeDrawCall
 * adds the built-in matrices and flushes both constant caches. m_CurrentVertexShader and
 * m_CurrentPixelShader mirror what was last set on the device, so an unchanged shader is not set
 * again. ForgetProgramState drops that mirror together with the recorded programs.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/GpuProgramsD3D9.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/UnicodeConversion.h"

#include <cstring>
#include <vector>

namespace
{
// Gives null for a null program, for a program of another type and for one that is not supported,
// so callers need a single null test before GetShader.
const D3D9VertexProgram* AsVertexProgram(const GpuProgram* program)
{
    const D3D9VertexProgram* vertex = dynamic_cast<const D3D9VertexProgram*>(program);
    return vertex != nullptr && vertex->IsSupported() ? vertex : nullptr;
}

const D3D9PixelProgram* AsPixelProgram(const GpuProgram* program)
{
    const D3D9PixelProgram* pixel = dynamic_cast<const D3D9PixelProgram*>(program);
    return pixel != nullptr && pixel->IsSupported() ? pixel : nullptr;
}

// Range ends are exclusive: a range with first 4 and end 8 counts as 4 registers.
int PendingRegisters(const D3D9ConstantCache& cache)
{
    int registers = 0;
    for (const D3D9ConstantCache::Range& range : cache.Pending())
        registers += range.end - range.first;
    return registers;
}

// A profile name of at most 100 UTF-16 units, never ending inside a surrogate pair.
const size_t kMaxProfileNameUnits = 100;
}

GpuProgram* D3D9GfxDevice::CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput&)
{
    // A type refused for this device's traits yields null before any D3D9 object is attempted.
    if (!CheckGpuProgramCreation(type, GetGpuProgramDeviceTraits(*this)))
        return nullptr;
    return CreateD3D9GpuProgram(*this, type, code, codeSize);
}

void D3D9GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // The shader is unset and its cached pointer cleared before the base class destroys the
    // program. With a stale pointer, a new shader created at the same address would compare equal
    // in SetShaders and never reach the device.
    if (const D3D9VertexProgram* vertex = dynamic_cast<const D3D9VertexProgram*>(program))
        if (vertex->GetShader() != nullptr && vertex->GetShader() == m_CurrentVertexShader)
        {
            if (IDirect3DDevice9* device = GetD3DDevice())
                device->SetVertexShader(nullptr);
            m_CurrentVertexShader = nullptr;
        }
    if (const D3D9PixelProgram* pixel = dynamic_cast<const D3D9PixelProgram*>(program))
        if (pixel->GetShader() != nullptr && pixel->GetShader() == m_CurrentPixelShader)
        {
            if (IDirect3DDevice9* device = GetD3DDevice())
                device->SetPixelShader(nullptr);
            m_CurrentPixelShader = nullptr;
        }
    // One program can sit in several stage slots, so the loop does not stop at the first match.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_Params[stage] = nullptr;
        }
    GfxDevice::DestroyGpuProgram(program);
}

// Answers from the cached shaders, so a stage whose program is unsupported counts as inactive even
// though SetShaders recorded it.
bool D3D9GfxDevice::IsShaderActive(int stage) const
{
    if (stage == kShaderVertex)
        return m_CurrentVertexShader != nullptr;
    if (stage == kShaderFragment)
        return m_CurrentPixelShader != nullptr;
    return false;
}

void D3D9GfxDevice::SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                               const uint8_t* const paramsBuffers[kShaderStageCount])
{
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr)
        return;
    const D3D9VertexProgram* vertex = AsVertexProgram(programs[kShaderVertex]);
    // A missing or unsupported program becomes a null shader, which unsets the stage on the device
    // if another shader was there.
    IDirect3DVertexShader9* vertexShader = vertex != nullptr ? vertex->GetShader() : nullptr;
    if (vertexShader != m_CurrentVertexShader)
    {
        device->SetVertexShader(vertexShader);
        m_CurrentVertexShader = vertexShader;
    }
    // Keeps the address of the built-in table, not a copy: the table must stay alive for as long
    // as BeforeDrawCall may read it.
    m_VertexBuiltins = vertex != nullptr && params[kShaderVertex] != nullptr ? &params[kShaderVertex]->GetBuiltinParams() : nullptr;

    const D3D9PixelProgram* pixel = AsPixelProgram(programs[kShaderFragment]);
    IDirect3DPixelShader9* pixelShader = pixel != nullptr ? pixel->GetShader() : nullptr;
    if (pixelShader != m_CurrentPixelShader)
    {
        device->SetPixelShader(pixelShader);
        m_CurrentPixelShader = pixelShader;
    }
    m_PixelBuiltins = pixel != nullptr && params[kShaderFragment] != nullptr ? &params[kShaderFragment]->GetBuiltinParams() : nullptr;

    // BindProgramTexture counts up from here, so the total covers the textures bound since the
    // latest SetShaders.
    m_ProgramTextures = 0;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        // Recorded even when the program is unsupported; SetMaterialPropertyValues repeats the
        // support test for that reason.
        m_Programs[stage] = programs[stage];
        m_Params[stage] = params[stage];
        if (programs[stage] != nullptr && params[stage] != nullptr && programs[stage]->IsSupported())
            programs[stage]->ApplyGpuProgram(*params[stage], paramsBuffers[stage]);
    }
}

void D3D9GfxDevice::SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount],
                                        const GpuProgramParameters* const params[kShaderStageCount],
                                        const uint8_t* const paramsBuffers[kShaderStageCount], const uint32_t paramsSizes[kShaderStageCount],
                                        const ShaderStagePatches* const[kShaderStageCount])
{
    SetShaders(programs, params, paramsBuffers);
    // The overrides hear of the pass only after its own values are applied. Slot 0 is the vertex
    // stage and slot 1 the fragment stage, the order SetMaterialPropertyValues also uses.
    m_PropertyOverrides[0].PassApplied(paramsBuffers[kShaderVertex], paramsSizes[kShaderVertex]);
    m_PropertyOverrides[1].PassApplied(paramsBuffers[kShaderFragment], paramsSizes[kShaderFragment]);
}

void D3D9GfxDevice::SetMaterialPropertyValues(const GfxPropertyValues& values)
{
    const int stages[2] = {kShaderVertex, kShaderFragment};
    for (int i = 0; i < 2; ++i)
    {
        GpuProgram* program = m_Programs[stages[i]];
        const GpuProgramParameters* params = m_Params[stages[i]];
        if (program != nullptr && params != nullptr && program->IsSupported())
            m_PropertyOverrides[i].ApplyTo(*program, *params, values);
    }
}

void D3D9GfxDevice::BeforeDrawCall()
{
    const Matrix4x4f& worldView = GetWorldViewMatrix();
    for (int index = 0; index < kShaderInstanceMatCount; ++index)
    {
        const int vertexRegister = m_VertexBuiltins != nullptr ? m_VertexBuiltins->GetParam(index).gpuIndex : -1;
        const int pixelRegister = m_PixelBuiltins != nullptr ? m_PixelBuiltins->GetParam(index).gpuIndex : -1;
        // A negative register means the stage does not use this matrix. Skipping here saves the
        // multiplications and inversions that no program would read.
        if (vertexRegister < 0 && pixelRegister < 0)
            continue;
        Matrix4x4f value;
        // Registers take the transpose of the engine's matrix. That is why the transposed
        // modelview in case 4 is copied as it stands, while the plain modelview in case 1 is
        // transposed.
        switch (index)
        {
            case 0:     // glstate_matrix_mvp
                MultiplyMatrices4x4(&m_DeviceProjection, &worldView, &value);
                value.Transpose();
                break;
            case 1:     // glstate_matrix_modelview0
                value = worldView;
                value.Transpose();
                break;
            case 2:     // _Object2World
                value = m_World;
                value.Transpose();
                break;
            case 3:     // _World2Object
                InvertMatrix4x4_General3D(m_World.m_Data, value.m_Data);
                value.Transpose();
                break;
            case 4:     // glstate_matrix_transpose_modelview0
                value = worldView;
                break;
            default:    // glstate_matrix_invtrans_modelview0: the inverse in register form is its transpose
                InvertMatrix4x4_Full(worldView.m_Data, value.m_Data);
                break;
        }
        // The row count comes from each stage's own parameter, so the two stages may take
        // different numbers of rows from one matrix.
        if (vertexRegister >= 0)
            m_VertexConstants.SetConstantF(vertexRegister, value.m_Data, m_VertexBuiltins->GetParam(index).rows);
        if (pixelRegister >= 0)
            m_PixelConstants.SetConstantF(pixelRegister, value.m_Data, m_PixelBuiltins->GetParam(index).rows);
    }
    // The matrices above reach the caches even without a device; only the report and the flush
    // need one.
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr)
        return;
    // Must run before the flushes below, because it counts registers still pending. The flag is
    // raised before the build type is looked at, so a non-debug build goes through here once too.
    if (!m_ProgramDrawReported && m_CurrentVertexShader != nullptr && m_CurrentPixelShader != nullptr)
    {
        m_ProgramDrawReported = true;
        const BuildSettings* settings = GetBuildSettings();
        if (settings != nullptr && settings->isDebugBuild)
            printf_console("d3d: first draw with programs: %d vertex and %d pixel constant registers sent, %d textures bound\n",
                           PendingRegisters(m_VertexConstants), PendingRegisters(m_PixelConstants), m_ProgramTextures);
    }
    m_VertexConstants.Flush(device, D3D9ConstantCache::kVertex);
    m_PixelConstants.Flush(device, D3D9ConstantCache::kPixel);
}

void D3D9GfxDevice::BindProgramTexture(bool pixel, int unit, TextureID texture)
{
    IDirect3DDevice9* device = GetD3DDevice();
    const DWORD units = pixel ? kD3DPixelSamplerCount : kD3DVertexSamplerCount;
    if (device == nullptr || unit < 0 || static_cast<DWORD>(unit) >= units)
        return;
    // Vertex samplers have their own number range, so vertex unit 2 becomes
    // D3DVERTEXTEXTURESAMPLER0 + 2 and does not collide with pixel unit 2.
    const DWORD sampler = pixel ? static_cast<DWORD>(unit) : D3DVERTEXTEXTURESAMPLER0 + static_cast<DWORD>(unit);
    const D3D9TextureRecord* record = m_Textures.GetRecord(texture);
    if (record == nullptr)
        return;
    // The first pointer that is set wins, in the order 2D, cube, volume. The casts give all three
    // branches one type.
    IUnknown* native = record->texture != nullptr ? static_cast<IUnknown*>(record->texture)
                       : record->cube != nullptr  ? static_cast<IUnknown*>(record->cube)
                                                  : static_cast<IUnknown*>(record->volume);
    device->SetTexture(sampler, native);
    ++m_ProgramTextures;
    // In Direct3D 9 these states belong to the sampler and not to the texture, so they are sent
    // again with each binding.
    const struct { D3DSAMPLERSTATETYPE type; DWORD value; } states[] = {
        {D3DSAMP_ADDRESSU, record->addressMode}, {D3DSAMP_ADDRESSV, record->addressMode}, {D3DSAMP_ADDRESSW, record->addressMode},
        {D3DSAMP_MINFILTER, record->minFilter},  {D3DSAMP_MAGFILTER, record->magFilter},  {D3DSAMP_MIPFILTER, record->mipFilter},
        {D3DSAMP_MAXANISOTROPY, static_cast<DWORD>(record->maxAnisotropy)}, {D3DSAMP_SRGBTEXTURE, record->sRGB ? 1u : 0u}};
    for (const auto& state : states)
        device->SetSamplerState(sampler, state.type, state.value);
    if (pixel && GetGraphicsCaps().hasMipLevelBias)
    {
        DWORD bias;
        // The state expects the bits of a float inside a DWORD: a bias of 1.0 travels as
        // 0x3F800000, where a numeric cast would send 1.
        std::memcpy(&bias, &record->mipBias, sizeof(bias));
        device->SetSamplerState(sampler, D3DSAMP_MIPMAPLODBIAS, bias);
    }
}

void D3D9GfxDevice::ForgetProgramState()
{
    // Fits a device that has no shaders set: a null shader in the next SetShaders compares equal
    // to these and is not sent.
    m_CurrentVertexShader = nullptr;
    m_CurrentPixelShader = nullptr;
    m_VertexBuiltins = m_PixelBuiltins = nullptr;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        m_Programs[stage] = nullptr;
        m_Params[stage] = nullptr;
    }
    m_VertexConstants.Invalidate();
    m_PixelConstants.Invalidate();
}

void D3D9GfxDevice::BeginProfileEvent(const char* name)
{
    if (name == nullptr)
        return;
    const size_t bytes = std::strlen(name);
    // UTF-16 never needs more units than UTF-8 has bytes (three bytes give one unit, four give
    // two), so this size also leaves room for the terminator.
    std::vector<char16_t> wide(bytes + 1);
    size_t count = 0;
    // A name that does not convert still opens an event, with empty text, which keeps it paired
    // with its EndProfileEvent.
    if (!ConvertUTF8toUTF16(name, bytes, wide.data(), count))
        count = 0;
    if (count > kMaxProfileNameUnits)
    {
        count = kMaxProfileNameUnits;
        // If unit 99 is a high surrogate, its partner at unit 100 has just been cut off, so the
        // count drops to 99.
        if (wide[count - 1] >= 0xD800 && wide[count - 1] < 0xDC00)
            --count;
    }
    wide[count] = 0;
    D3DPERF_BeginEvent(0, wide.data());
}

void D3D9GfxDevice::EndProfileEvent()
{
    D3DPERF_EndEvent();
}
