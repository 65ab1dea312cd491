/*
 * Validates and stores shader bytecode and keeps the device's shader, constant, texture and
 * sampler bindings, along with the process-wide profile events. Creation checks the token stream,
 * then copies it up to the end token into a counted object; the bytecode is not executed here.
 * Shader and texture bindings hold references, taken in Bind and given back by
 * ReleaseShaderBindings. Set calls that pass their checks are counted in the device record, so a
 * refused one leaves both counter and state as they were.
 */
#include "External/D3D9/SoftwareD3D9Device.h"

#include <cstring>
#include <vector>

namespace
{
const DWORD kEndToken = 0x0000FFFFu;
const DWORD kCommentOpcode = 0xFFFEu;
const DWORD kOpcodeMask = 0xFFFFu;
const DWORD kParameterBit = 0x80000000u;
const DWORD kOpcodeDcl = 31;
const DWORD kOpcodeDef = 81;
const DWORD kOpcodeDefI = 48;
const DWORD kOpcodeDefB = 47;
// Opcodes up to the last arithmetic one of model 3.0 (the set the runtime knows).
const DWORD kLastOpcode = 96;

// Whether tokens hold a complete program of the stage (version high word 0xFFFE vertex, 0xFFFF
// pixel) at a model from 2.0 to the adapter's version: every instruction's operands lie within
// the tokens, operands carry their parameter bit, and the end token comes before the tokens run out.
bool ValidProgram(const DWORD* tokens, size_t count, DWORD stageWord, DWORD adapterVersion)
{
    if (tokens == nullptr || count < 2)
        return false;
    const DWORD version = tokens[0];
    if ((version >> 16) != stageWord)
        return false;
    const DWORD model = version & 0xFFFFu;
    if (model != 0x0200 && model != 0x0300)
        return false;
    // Major and minor version share the low word, so a plain comparison works: 0x0300 is refused
    // on an adapter that reports 0x0200.
    if (model > (adapterVersion & 0xFFFFu))
        return false;
    size_t at = 1;
    while (at < count)
    {
        const DWORD instruction = tokens[at];
        // Tested before the opcode range, because the end token's low word is above kLastOpcode
        // and would be refused. Tokens after it are not examined.
        if (instruction == kEndToken)
            return true;
        const DWORD opcode = instruction & kOpcodeMask;
        size_t length;
        // A comment carries a 15-bit length in bits 16 to 30: 0x0003FFFE skips three tokens.
        if (opcode == kCommentOpcode)
            length = (instruction >> 16) & 0x7FFFu;
        else
        {
            if (opcode > kLastOpcode || (instruction & kParameterBit) != 0)
                return false;
            // Bits 24 to 27 count the tokens that follow: 0x05000051 is def with one register and
            // four values, so the walk moves on by six.
            length = (instruction >> 24) & 0x0Fu;
        }
        // at is below count here, so the subtraction cannot wrap; a length reaching past the
        // tokens ends the check.
        if (length > count - at - 1)
            return false;
        if (opcode != kCommentOpcode)
        {
            // dcl's first token and def's values are no register operands.
            const bool literals = opcode == kOpcodeDef || opcode == kOpcodeDefI || opcode == kOpcodeDefB;
            // Literal values can have any bit pattern: 1.0 is 0x3F800000, without the parameter
            // bit, so testing it would refuse a valid def.
            const size_t operands = literals ? 1 : length;
            for (size_t i = 0; i < operands; ++i)
                if ((tokens[at + 1 + i] & kParameterBit) == 0)
                    return false;
            if (opcode == kOpcodeDcl && length != 2)
                return false;
        }
        at += 1 + length;
    }
    return false;
}

template <class Interface> class SoftwareD3D9Shader final : public SoftwareD3D9Object<Interface>
{
public:
    SoftwareD3D9Shader(const DWORD* tokens, size_t count) : m_Tokens(tokens, tokens + count) {}
    HRESULT GetFunction(void* data, UINT* size) override
    {
        if (size == nullptr)
            return D3DERR_INVALIDCALL;
        const UINT bytes = static_cast<UINT>(m_Tokens.size() * sizeof(DWORD));
        if (data != nullptr)
        {
            // size is the buffer's capacity on entry and the program's bytes on return; with null
            // data the call just reports the bytes needed.
            if (*size < bytes)
                return D3DERR_INVALIDCALL;
            std::memcpy(data, m_Tokens.data(), bytes);
        }
        *size = bytes;
        return D3D_OK;
    }

private:
    std::vector<DWORD> m_Tokens;
};

// The tokens up to and with the end token.
size_t ProgramLength(const DWORD* tokens, size_t count)
{
    // Has to step through the tokens exactly as ValidProgram does, which ran first. Tokens after
    // the end token are left out of the stored program.
    for (size_t at = 1; at < count;)
    {
        const DWORD instruction = tokens[at];
        if (instruction == kEndToken)
            return at + 1;
        const DWORD opcode = instruction & kOpcodeMask;
        at += 1 + (opcode == kCommentOpcode ? (instruction >> 16) & 0x7FFFu : (instruction >> 24) & 0x0Fu);
    }
    return count;
}

template <class Interface>
HRESULT CreateShader(const DWORD* function, UINT byteSize, DWORD stageWord, DWORD adapterVersion, Interface** shader,
                     SoftwareD3D9DeviceRecord& record)
{
    if (shader == nullptr)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    const size_t count = byteSize / sizeof(DWORD);
    if (function == nullptr || byteSize % sizeof(DWORD) != 0 || !ValidProgram(function, count, stageWord, adapterVersion))
    {
        ++record.shadersRefused;
        return D3DERR_INVALIDCALL;
    }
    ++record.shadersCreated;
    *shader = new SoftwareD3D9Shader<Interface>(function, ProgramLength(function, count));
    return D3D_OK;
}

template <class T> void Bind(T*& slot, T* value)
{
    // AddRef comes first: when the slot already holds this object with its last reference,
    // releasing first would delete it.
    if (value != nullptr)
        value->AddRef();
    SafeRelease(slot);
    slot = value;
}

SoftwareD3D9PerfRecord gPerf;

std::u16string PerfName(const char16_t* name)
{
    if (name == nullptr)
        return std::u16string();
    return std::u16string(name);
}
}

HRESULT SoftwareD3D9Device::CreateVertexShader(const DWORD* function, UINT byteSize, IDirect3DVertexShader9** shader)
{
    return CreateShader(function, byteSize, 0xFFFEu, m_Machine.adapters[m_Record.adapter].caps.VertexShaderVersion, shader, m_Record);
}

HRESULT SoftwareD3D9Device::CreatePixelShader(const DWORD* function, UINT byteSize, IDirect3DPixelShader9** shader)
{
    return CreateShader(function, byteSize, 0xFFFFu, m_Machine.adapters[m_Record.adapter].caps.PixelShaderVersion, shader, m_Record);
}

HRESULT SoftwareD3D9Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    ++m_Record.vertexShaderSets;
    Bind(m_VertexShader, shader);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    ++m_Record.pixelShaderSets;
    Bind(m_PixelShader, shader);
    return D3D_OK;
}

namespace
{
template <class T> HRESULT StoreRegisters(T* registers, UINT components, UINT first, const T* values, UINT count, int& calls)
{
    // first is checked before the subtraction, so 16 - first cannot wrap. From register 14 a count
    // of 2 fits and 3 is refused; a count of 0 with non-null values succeeds and is counted.
    if (values == nullptr || first >= 16 || count > 16 - first)
        return D3DERR_INVALIDCALL;
    std::memcpy(registers + first * components, values, count * components * sizeof(T));
    ++calls;
    return D3D_OK;
}
}

HRESULT SoftwareD3D9Device::SetVertexShaderConstantI(UINT first, const int* values, UINT count)
{
    // Index 0 holds the vertex stage and 1 the pixel stage, while both add to one counter. Integer
    // registers have four components, boolean ones a single one.
    return StoreRegisters(m_IntConstants[0], 4, first, values, count, m_Record.intConstantUploads);
}

HRESULT SoftwareD3D9Device::SetPixelShaderConstantI(UINT first, const int* values, UINT count)
{
    return StoreRegisters(m_IntConstants[1], 4, first, values, count, m_Record.intConstantUploads);
}

HRESULT SoftwareD3D9Device::SetVertexShaderConstantB(UINT first, const BOOL* values, UINT count)
{
    return StoreRegisters(m_BoolConstants[0], 1, first, values, count, m_Record.boolConstantUploads);
}

HRESULT SoftwareD3D9Device::SetPixelShaderConstantB(UINT first, const BOOL* values, UINT count)
{
    return StoreRegisters(m_BoolConstants[1], 1, first, values, count, m_Record.boolConstantUploads);
}

int SoftwareD3D9Device::SamplerSlot(DWORD sampler)
{
    if (sampler < kD3DPixelSamplerCount)
        return static_cast<int>(sampler);
    // Vertex samplers follow the pixel ones: D3DVERTEXTEXTURESAMPLER0 + 1 becomes slot
    // kD3DPixelSamplerCount + 1. Numbers outside both ranges get -1.
    if (sampler >= D3DVERTEXTEXTURESAMPLER0 && sampler < D3DVERTEXTEXTURESAMPLER0 + kD3DVertexSamplerCount)
        return static_cast<int>(kD3DPixelSamplerCount + sampler - D3DVERTEXTEXTURESAMPLER0);
    return -1;
}

HRESULT SoftwareD3D9Device::SetTexture(DWORD sampler, IUnknown* texture)
{
    const int slot = SamplerSlot(sampler);
    if (slot < 0)
        return D3DERR_INVALIDCALL;
    // The parameter is a bare IUnknown, so the casts keep out surfaces and other objects. Null
    // passes and unbinds the slot.
    if (texture != nullptr && dynamic_cast<IDirect3DTexture9*>(texture) == nullptr &&
        dynamic_cast<IDirect3DCubeTexture9*>(texture) == nullptr && dynamic_cast<IDirect3DVolumeTexture9*>(texture) == nullptr)
        return D3DERR_INVALIDCALL;
    ++m_Record.textureSets;
    Bind(m_SamplerTextures[slot], texture);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    const int slot = SamplerSlot(sampler);
    if (slot < 0 || type == 0 || type >= kD3DSamplerStateCount)
        return D3DERR_INVALIDCALL;
    ++m_Record.samplerStateSets;
    m_SamplerStates[slot][type] = value;
    return D3D_OK;
}

void SoftwareD3D9Device::ReleaseShaderBindings()
{
    SafeRelease(m_VertexShader);
    SafeRelease(m_PixelShader);
    for (IUnknown*& texture : m_SamplerTextures)
        SafeRelease(texture);
}

int D3DPERF_BeginEvent(D3DCOLOR, const char16_t* name)
{
    ++gPerf.begun;
    gPerf.lastName = PerfName(name);
    return ++gPerf.depth;
}

int D3DPERF_EndEvent()
{
    // An end without a begin changes nothing. Otherwise the number of events still open is
    // returned, 0 after the outermost.
    if (gPerf.depth == 0)
        return -1;
    ++gPerf.ended;
    return --gPerf.depth;
}

void D3DPERF_SetMarker(D3DCOLOR, const char16_t* name)
{
    ++gPerf.markers;
    gPerf.lastName = PerfName(name);
}

const SoftwareD3D9PerfRecord& GetSoftwareD3D9PerfRecord()
{
    return gPerf;
}

void ResetSoftwareD3D9PerfRecord()
{
    // Also drops the depth to 0, so ending an event opened before the reset returns -1.
    gPerf = SoftwareD3D9PerfRecord();
}
