/*
 * Validates and carries out the device side of Direct3D 11 in memory: buffers, shaders, layouts,
 * states and queries become objects that keep their own copy of what the caller described.
 * D3D11CreateDevice chooses an adapter profile and a feature level, and the device made from them
 * consults both in its later checks and holds one immediate context. Creation calls mostly
 * validate first, answer S_FALSE when the caller gave no place for the object, and only then make
 * it and raise a counter. State objects instead pass through ShareOrMake, which reuses a listed
 * object of equal description until ForgetChild strikes it off. The free functions at the end look
 * inside objects or adjust query behaviour from outside the device.
 */
#include "External/D3D11/SoftwareObjects.h"

#include "External/D3D11/BytecodeReader.h"
#include "External/D3D11/SoftwareFormats.h"
#include "External/D3D11/SoftwareTiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// A const at namespace scope has internal linkage in C++ unless an earlier declaration says
// extern, so other files can link to these definitions only if an included header declares them
// that way.
const IID IID_ID3D11Device = {0xDB6F6DDB, 0xAC77, 0x4E88, {0x82, 0x53, 0x81, 0x9D, 0xF9, 0xBB, 0xF1, 0x40}};
const IID IID_ID3D11Device1 = {0xA04BFB29, 0x08EF, 0x43D6, {0xA4, 0x9C, 0xA9, 0xBD, 0xBD, 0xCB, 0xE6, 0x86}};
const IID IID_ID3D11Device2 = {0x9D06DFFA, 0xD1E5, 0x4D07, {0x83, 0xA8, 0x1B, 0xB1, 0x23, 0xF2, 0xF8, 0x41}};
const IID IID_ID3D11DeviceContext = {0xC0BFA96C, 0xE089, 0x44FB, {0x8E, 0xAF, 0x26, 0xF8, 0x79, 0x61, 0x90, 0xDA}};
const IID IID_ID3D11DeviceContext1 = {0xBB2C6FAA, 0xB5FB, 0x4082, {0x8E, 0x6B, 0x38, 0x8B, 0x8C, 0xFA, 0x90, 0xE1}};
const IID IID_ID3D11DeviceContext2 = {0x420D5B32, 0xB90C, 0x4DA4, {0xBE, 0xF0, 0x35, 0x9F, 0x6A, 0x24, 0xA8, 0x3A}};
const IID IID_ID3D11Texture2D = {0x6F15AAF2, 0xD208, 0x4E89, {0x9A, 0xB4, 0x48, 0x95, 0x35, 0xD3, 0x4F, 0x9C}};
const IID IID_ID3D11DeviceChild = {0x1841E5C8, 0x16B0, 0x489B, {0xBC, 0xC8, 0x44, 0xCF, 0xB0, 0xD5, 0xDE, 0xAE}};

namespace
{
// Serves the state interfaces that have a single GetDesc. m_Desc is public because ShareOrMake
// compares it with the description of a new request.
template <class Interface, class Desc> class SoftwareState final : public SoftwareChild<Interface>
{
public:
    SoftwareState(SoftwareDevice* device, const Desc& desc) : SoftwareChild<Interface>(device), m_Desc(desc) {}
    void GetDesc(Desc* desc) override { *desc = m_Desc; }
    Desc m_Desc;
};

// Blend states need their own class because they answer with two descriptions. The wider one is
// stored, and the older one is derived from it on request.
class SoftwareBlendState final : public SoftwareChild<ID3D11BlendState1>
{
public:
    SoftwareBlendState(SoftwareDevice* device, const D3D11_BLEND_DESC1& desc) : SoftwareChild<ID3D11BlendState1>(device), m_Desc(desc) {}
    void GetDesc(D3D11_BLEND_DESC* desc) override
    {
        // The older description has no logic-op fields, so they are dropped here. Target 0 of a
        // logic-op state reads back as plain blending off, since ValidTarget refuses the two
        // together.
        desc->AlphaToCoverageEnable = m_Desc.AlphaToCoverageEnable;
        desc->IndependentBlendEnable = m_Desc.IndependentBlendEnable;
        for (int i = 0; i < 8; ++i)
        {
            const D3D11_RENDER_TARGET_BLEND_DESC1& from = m_Desc.RenderTarget[i];
            desc->RenderTarget[i] = {from.BlendEnable, from.SrcBlend, from.DestBlend, from.BlendOp,
                                     from.SrcBlendAlpha, from.DestBlendAlpha, from.BlendOpAlpha, from.RenderTargetWriteMask};
        }
    }
    void GetDesc1(D3D11_BLEND_DESC1* desc) override { *desc = m_Desc; }
    D3D11_BLEND_DESC1 m_Desc;
};

// Copies the whole container, not just the program chunk, so the caller may free its bytecode once
// creation returns.
template <class Interface> class SoftwareShader final : public SoftwareChild<Interface>
{
public:
    SoftwareShader(SoftwareDevice* device, const void* bytecode, size_t length)
        : SoftwareChild<Interface>(device), m_Bytecode(static_cast<const uint8_t*>(bytecode), static_cast<const uint8_t*>(bytecode) + length) {}
    std::vector<uint8_t> m_Bytecode;
};

typedef SoftwareState<ID3D11RasterizerState, D3D11_RASTERIZER_DESC> SoftwareRasterizerState;
typedef SoftwareState<ID3D11DepthStencilState, D3D11_DEPTH_STENCIL_DESC> SoftwareDepthStencilState;
typedef SoftwareState<ID3D11SamplerState, D3D11_SAMPLER_DESC> SoftwareSamplerState;

bool SameDesc(const D3D11_SAMPLER_DESC& a, const D3D11_SAMPLER_DESC& b)
{
    return a.Filter == b.Filter && a.AddressU == b.AddressU && a.AddressV == b.AddressV && a.AddressW == b.AddressW &&
           a.MipLODBias == b.MipLODBias && a.MaxAnisotropy == b.MaxAnisotropy && a.ComparisonFunc == b.ComparisonFunc &&
           std::memcmp(a.BorderColor, b.BorderColor, sizeof(a.BorderColor)) == 0 && a.MinLOD == b.MinLOD && a.MaxLOD == b.MaxLOD;
}

// Descriptions compare field by field: the padding of the caller's records is not part of them.
bool SameTarget(const D3D11_RENDER_TARGET_BLEND_DESC1& a, const D3D11_RENDER_TARGET_BLEND_DESC1& b)
{
    return a.BlendEnable == b.BlendEnable && a.LogicOpEnable == b.LogicOpEnable && a.SrcBlend == b.SrcBlend &&
           a.DestBlend == b.DestBlend && a.BlendOp == b.BlendOp && a.SrcBlendAlpha == b.SrcBlendAlpha &&
           a.DestBlendAlpha == b.DestBlendAlpha && a.BlendOpAlpha == b.BlendOpAlpha && a.LogicOp == b.LogicOp &&
           a.RenderTargetWriteMask == b.RenderTargetWriteMask;
}

bool SameDesc(const D3D11_BLEND_DESC1& a, const D3D11_BLEND_DESC1& b)
{
    if (a.AlphaToCoverageEnable != b.AlphaToCoverageEnable || a.IndependentBlendEnable != b.IndependentBlendEnable)
        return false;
    // All eight targets count even when independent blending is off. Two descriptions that differ
    // only in target 5 therefore make two objects.
    for (int i = 0; i < 8; ++i)
    {
        if (!SameTarget(a.RenderTarget[i], b.RenderTarget[i]))
            return false;
    }
    return true;
}

bool SameDesc(const D3D11_RASTERIZER_DESC& a, const D3D11_RASTERIZER_DESC& b)
{
    return a.FillMode == b.FillMode && a.CullMode == b.CullMode && a.FrontCounterClockwise == b.FrontCounterClockwise &&
           a.DepthBias == b.DepthBias && a.DepthBiasClamp == b.DepthBiasClamp && a.SlopeScaledDepthBias == b.SlopeScaledDepthBias &&
           a.DepthClipEnable == b.DepthClipEnable && a.ScissorEnable == b.ScissorEnable && a.MultisampleEnable == b.MultisampleEnable &&
           a.AntialiasedLineEnable == b.AntialiasedLineEnable;
}

bool SameFace(const D3D11_DEPTH_STENCILOP_DESC& a, const D3D11_DEPTH_STENCILOP_DESC& b)
{
    return a.StencilFailOp == b.StencilFailOp && a.StencilDepthFailOp == b.StencilDepthFailOp && a.StencilPassOp == b.StencilPassOp &&
           a.StencilFunc == b.StencilFunc;
}

// Stencil fields are compared even with stencil disabled, so a difference in unused fields also
// prevents sharing.
bool SameDesc(const D3D11_DEPTH_STENCIL_DESC& a, const D3D11_DEPTH_STENCIL_DESC& b)
{
    return a.DepthEnable == b.DepthEnable && a.DepthWriteMask == b.DepthWriteMask && a.DepthFunc == b.DepthFunc &&
           a.StencilEnable == b.StencilEnable && a.StencilReadMask == b.StencilReadMask && a.StencilWriteMask == b.StencilWriteMask &&
           SameFace(a.FrontFace, b.FrontFace) && SameFace(a.BackFace, b.BackFace);
}

// Both ends are inclusive. Enum arguments convert to int, so a value the caller cast from an
// arbitrary number is caught here.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }

bool ValidTarget(const D3D11_RENDER_TARGET_BLEND_DESC1& target, bool logicOps)
{
    // A logic op excludes blending on the same target and needs the caller's permission through
    // logicOps. This test comes before the early return below, which would otherwise let a bad
    // logic op through on a target with blending off.
    if (target.LogicOpEnable && (target.BlendEnable || !logicOps || !InRange(target.LogicOp, 0, 15)))
        return false;
    // With blending off the factors and operations are not looked at, so a zeroed target passes.
    if (!target.BlendEnable)
        return true;
    return InRange(target.SrcBlend, 1, 11) && InRange(target.DestBlend, 1, 11) && InRange(target.SrcBlendAlpha, 1, 11) &&
           InRange(target.DestBlendAlpha, 1, 11) && InRange(target.BlendOp, 1, 5) && InRange(target.BlendOpAlpha, 1, 5);
}

// A zeroed face fails, as 0 is outside each range. CreateDepthStencilState therefore asks only
// when stencil is enabled.
bool ValidFace(const D3D11_DEPTH_STENCILOP_DESC& face)
{
    return InRange(face.StencilFailOp, 1, 8) && InRange(face.StencilDepthFailOp, 1, 8) && InRange(face.StencilPassOp, 1, 8) &&
           InRange(face.StencilFunc, 1, 8);
}

// Semantic names match without regard to case: "TexCoord" equals "TEXCOORD". A null name matches
// nothing.
bool SameSemantic(const std::string& a, const char* b)
{
    // Equal lengths are settled first, so the loop below can index both strings with one counter.
    if (b == nullptr || a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // The cast matters because std::toupper is undefined for negative values other than EOF,
        // which a signed char can hold.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// 1 uint, 2 sint, 3 float (normalised formats read as float); 0 unknown.
uint32_t ComponentTypeOf(DXGI_FORMAT format)
{
    // This table has two users: CreateInputLayout refuses a shader input fed by a format that
    // yields 0, and CheckFormatSupport grants the buffer and vertex flags to the rest. Adding a
    // format here changes both.
    switch (format)
    {
        case DXGI_FORMAT_R32G32B32A32_UINT: case DXGI_FORMAT_R32G32B32_UINT: case DXGI_FORMAT_R16G16B16A16_UINT:
        case DXGI_FORMAT_R32G32_UINT: case DXGI_FORMAT_R8G8B8A8_UINT: case DXGI_FORMAT_R16G16_UINT: case DXGI_FORMAT_R32_UINT:
            return 1;
        case DXGI_FORMAT_R32G32B32A32_SINT: case DXGI_FORMAT_R32G32B32_SINT: case DXGI_FORMAT_R16G16B16A16_SINT:
        case DXGI_FORMAT_R32G32_SINT: case DXGI_FORMAT_R8G8B8A8_SINT: case DXGI_FORMAT_R16G16_SINT: case DXGI_FORMAT_R32_SINT:
            return 2;
        case DXGI_FORMAT_R32G32B32A32_FLOAT: case DXGI_FORMAT_R32G32B32_FLOAT: case DXGI_FORMAT_R16G16B16A16_FLOAT:
        case DXGI_FORMAT_R16G16B16A16_UNORM: case DXGI_FORMAT_R16G16B16A16_SNORM: case DXGI_FORMAT_R32G32_FLOAT:
        case DXGI_FORMAT_R10G10B10A2_UNORM: case DXGI_FORMAT_R11G11B10_FLOAT: case DXGI_FORMAT_R8G8B8A8_UNORM:
        case DXGI_FORMAT_R8G8B8A8_SNORM: case DXGI_FORMAT_R16G16_FLOAT: case DXGI_FORMAT_R16G16_UNORM:
        case DXGI_FORMAT_R16G16_SNORM: case DXGI_FORMAT_R32_FLOAT: case DXGI_FORMAT_R8G8_UNORM: case DXGI_FORMAT_R16_FLOAT:
        case DXGI_FORMAT_R16_UNORM: case DXGI_FORMAT_R8_UNORM: case DXGI_FORMAT_B8G8R8A8_UNORM:
            return 3;
        default:
            return 0;
    }
}

// Covers colour targets and three depth formats together. CheckFormatSupport tells the two groups
// apart, while CheckMultisampleQualityLevels treats them alike.
bool IsRenderable(DXGI_FORMAT format)
{
    switch (format)
    {
        case DXGI_FORMAT_R8G8B8A8_UNORM: case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB: case DXGI_FORMAT_B8G8R8A8_UNORM:
        case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB: case DXGI_FORMAT_R16G16B16A16_FLOAT: case DXGI_FORMAT_R32G32B32A32_FLOAT:
        case DXGI_FORMAT_R10G10B10A2_UNORM: case DXGI_FORMAT_R11G11B10_FLOAT: case DXGI_FORMAT_R16G16_FLOAT:
        case DXGI_FORMAT_R32_FLOAT: case DXGI_FORMAT_R16_FLOAT: case DXGI_FORMAT_R8_UNORM: case DXGI_FORMAT_R32G32_FLOAT:
        case DXGI_FORMAT_R8G8_UNORM: case DXGI_FORMAT_R16_UNORM: case DXGI_FORMAT_R16G16B16A16_UNORM:
        case DXGI_FORMAT_B5G6R5_UNORM: case DXGI_FORMAT_B5G5R5A1_UNORM: case DXGI_FORMAT_R32G32B32A32_SINT:
        case DXGI_FORMAT_R32G32B32A32_UINT: case DXGI_FORMAT_R16G16_UNORM:
        case DXGI_FORMAT_D16_UNORM: case DXGI_FORMAT_D24_UNORM_S8_UINT: case DXGI_FORMAT_D32_FLOAT:
            return true;
        default:
            return false;
    }
}
}

// The bytes start at zero, so a buffer made without initial data has defined contents. When data
// is given, it must hold at least ByteWidth bytes, since that many are read.
SoftwareBuffer::SoftwareBuffer(SoftwareDevice* device, const D3D11_BUFFER_DESC& desc, const void* initialData)
    : SoftwareChild<ID3D11Buffer>(device), m_Desc(desc), m_Bytes(desc.ByteWidth, 0)
{
    if (initialData != nullptr)
        std::memcpy(m_Bytes.data(), initialData, desc.ByteWidth);
}

SoftwareDevice::SoftwareDevice(const SoftwareAdapterProfile& adapter, D3D_FEATURE_LEVEL level, UINT flags)
    : m_Adapter(adapter), m_Level(level), m_Flags(flags), m_Context(nullptr)
{
    // Made in the body, once the profile, level and flags are set, because the context receives a
    // pointer to a device still under construction.
    m_Context = CreateSoftwareImmediateContext(this);
}

SoftwareDevice::~SoftwareDevice()
{
    // A destructor's body runs before the members are destroyed, so the list of state objects
    // still exists while the context lets go of what it holds.
    ReleaseSoftwareImmediateContext(m_Context);
}

HRESULT SoftwareDevice::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    // The device has several interface bases, each with its own pointer value, so the casts choose
    // which one goes out. IUnknown has to yield the same pointer every time, as COM decides by it
    // whether two interfaces belong to one object.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_ID3D11Device) || IsEqualGUID(iid, IID_ID3D11Device1) ||
        IsEqualGUID(iid, IID_ID3D11Device2))
        return HandOutReference(static_cast<ID3D11Device2*>(this), object);
    if (IsEqualGUID(iid, IID_IDXGIDevice) || IsEqualGUID(iid, IID_IDXGIObject))
        return HandOutReference(static_cast<IDXGIDevice*>(this), object);
    if (IsEqualGUID(iid, IID_ISoftwareSwapChainBuffers))
        return HandOutReference(static_cast<ISoftwareSwapChainBuffers*>(this), object);
    return E_NOINTERFACE;
}

// Goes through CreateTexture2D, so a swap chain buffer meets the same checks as a texture the
// application makes, and a refusal comes back unchanged. The caller takes over the reference that
// creation produced.
HRESULT SoftwareDevice::CreateSwapChainBuffer(UINT width, UINT height, DXGI_FORMAT format, UINT samples, UINT slices, IUnknown** buffer)
{
    if (buffer == nullptr)
        return E_POINTER;
    *buffer = nullptr;
    // The fields are positional: one mip level, then slices as the array size. Both bind flags are
    // set so the buffer can be drawn to and also sampled.
    const D3D11_TEXTURE2D_DESC desc = {width, height, 1, slices, format, {samples, 0}, D3D11_USAGE_DEFAULT,
                                       D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, 0};
    ID3D11Texture2D* texture = nullptr;
    const HRESULT result = CreateTexture2D(&desc, nullptr, &texture);
    if (FAILED(result))
        return result;
    *buffer = texture;
    return S_OK;
}

// Fills rgba with tightly packed rows of four bytes per pixel in red, green, blue, alpha order,
// whatever the stored order and sample count. A refused call leaves rgba as it was.
HRESULT SoftwareDevice::ReadSwapChainBuffer(IUnknown* buffer, UINT slice, std::vector<uint8_t>& rgba)
{
    SoftwareTexture2D* texture = dynamic_cast<SoftwareTexture2D*>(buffer);
    // The cast gives null for a null pointer or a foreign object. A texture of another device is
    // refused too.
    if (texture == nullptr || texture->GetOwner() != this)
        return E_INVALIDARG;
    const SoftwareTexels& texels = texture->m_Texels;
    const DXGI_FORMAT format = texels.format;
    const bool bgra = format == DXGI_FORMAT_B8G8R8A8_UNORM || format == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
    if (slice >= texels.slices || (!bgra && format != DXGI_FORMAT_R8G8B8A8_UNORM && format != DXGI_FORMAT_R8G8B8A8_UNORM_SRGB))
        return E_INVALIDARG;
    // Subresources run through all mips of one slice before the next slice begins, so this is the
    // slice's largest level. With 3 mips, slice 2 starts at index 6.
    const std::vector<uint8_t>& bytes = texels.subresources[slice * texels.mips];
    const size_t pixels = size_t(texels.width) * texels.height;
    const UINT samples = texels.samples;
    // Single-sampled RGBA is already in the output layout and is copied straight across.
    if (samples == 1 && !bgra)
    {
        rgba.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(pixels * 4));
        return S_OK;
    }
    rgba.resize(pixels * 4);
    for (size_t pixel = 0; pixel < pixels; ++pixel)
    {
        for (int channel = 0; channel < 4; ++channel)
        {
            // For BGRA storage, channels 0, 1 and 2 read bytes 2, 1 and 0, which swaps red and
            // blue. Alpha stays at byte 3.
            const int from = bgra && channel != 3 ? 2 - channel : channel;
            UINT sum = 0;
            // The samples of one pixel lie next to each other. With 4 samples, sample 1 of pixel 2
            // starts at byte (2 * 4 + 1) * 4 = 36.
            for (UINT sample = 0; sample < samples; ++sample)
                sum += bytes[(pixel * samples + sample) * 4 + size_t(from)];
            // Adding half the sample count rounds to nearest: samples 10, 10, 11, 11 sum to 42,
            // and (42 + 2) / 4 gives 11 where plain division gives 10. The stored bytes are
            // averaged as they are, sRGB formats included, with no conversion to linear light.
            rgba[pixel * 4 + size_t(channel)] = static_cast<uint8_t>((sum + samples / 2) / samples);
        }
    }
    return S_OK;
}

ULONG SoftwareDevice::Release()
{
    // The count is kept in a local because no member may be read after the delete below.
    const ULONG count = m_Refs.Decrement();
    if (count == 0)
        delete this;
    return count;
}

void SoftwareDevice::GetImmediateContext(ID3D11DeviceContext** context)
{
    ID3D11DeviceContext* immediate = GetContextInterface(m_Context);
    // The caller receives a reference of its own, separate from the device's hold on m_Context.
    immediate->AddRef();
    *context = immediate;
}

// The adapter is needed only for the query. A successful QueryInterface adds the caller's
// reference, so the one from GetAdapter is dropped on both outcomes.
HRESULT SoftwareDevice::GetParent(REFIID iid, void** parent)
{
    IDXGIAdapter* adapter = nullptr;
    GetAdapter(&adapter);
    const HRESULT result = adapter->QueryInterface(iid, parent);
    adapter->Release();
    return result;
}

// The reference handed out is the caller's to release, as GetParent does.
HRESULT SoftwareDevice::GetAdapter(IDXGIAdapter** adapter)
{
    if (adapter == nullptr)
        return E_INVALIDARG;
    *adapter = CreateSoftwareAdapter(m_Adapter);
    return S_OK;
}

// m_StateObjects holds bare pointers, so a dying state object must be struck off here, or
// ShareOrMake would later run a dynamic_cast on freed memory. The comparison is by address, so
// child has to be the same address as the stored ID3D11DeviceChild pointer.
void SoftwareDevice::ForgetChild(const void* child)
{
    ForgetInContext(m_Context, child);
    m_StateObjects.erase(std::remove(m_StateObjects.begin(), m_StateObjects.end(), child), m_StateObjects.end());
}

HRESULT SoftwareDevice::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Buffer** buffer)
{
    if (desc == nullptr || desc->ByteWidth == 0)
        return E_INVALIDARG;
    // A constant buffer can have no other binding, and its size is a multiple of 16 bytes up to
    // 4096 * 16 = 65536. A size of 20 is refused, 32 is accepted.
    if ((desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) != 0 &&
        (desc->BindFlags != D3D11_BIND_CONSTANT_BUFFER || desc->ByteWidth % 16 != 0 ||
         desc->ByteWidth > D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT * 16))
        return E_INVALIDARG;
    // Dynamic buffers need exactly CPU write access: neither none nor read and write together will
    // do. Default and immutable ones must ask for no CPU access at all.
    if (desc->Usage == D3D11_USAGE_DYNAMIC && desc->CPUAccessFlags != D3D11_CPU_ACCESS_WRITE)
        return E_INVALIDARG;
    if ((desc->Usage == D3D11_USAGE_DEFAULT || desc->Usage == D3D11_USAGE_IMMUTABLE) && desc->CPUAccessFlags != 0)
        return E_INVALIDARG;
    // Immutable contents cannot be written later, so they have to come with the creation call.
    if (desc->Usage == D3D11_USAGE_IMMUTABLE && (initialData == nullptr || initialData->pSysMem == nullptr))
        return E_INVALIDARG;
    if (!IsSoftwareBufferKindValid(*desc, m_Level))
        return E_INVALIDARG;
    // A tile pool holds whole tiles and nothing else, on an adapter with tiled resources.
    if ((desc->MiscFlags & D3D11_RESOURCE_MISC_TILE_POOL) != 0 &&
        (m_Adapter.tiledResourcesTier == 0 || desc->ByteWidth % D3D11_TILE_BYTES != 0 || desc->BindFlags != 0 ||
         desc->Usage != D3D11_USAGE_DEFAULT || desc->MiscFlags != D3D11_RESOURCE_MISC_TILE_POOL || initialData != nullptr))
        return E_INVALIDARG;
    if (buffer == nullptr)
        return S_FALSE;
    *buffer = new SoftwareBuffer(this, *desc, initialData != nullptr ? initialData->pSysMem : nullptr);
    ++m_Counts.buffers;
    return S_OK;
}

// Works in two passes: it first checks the elements among themselves and keeps copies, then checks
// that they satisfy the inputs in the shader's signature.
HRESULT SoftwareDevice::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode, size_t length,
                                          ID3D11InputLayout** layout)
{
    if (layout != nullptr)
        *layout = nullptr;
    BytecodeChunk chunk;
    // The signature may be stored under either chunk name. The second is looked up only if the
    // first is absent.
    if (!FindContainerChunk(bytecode, length, MakeFourCC('I', 'S', 'G', 'N'), chunk) &&
        !FindContainerChunk(bytecode, length, MakeFourCC('I', 'S', 'G', '1'), chunk))
        return E_INVALIDARG;
    std::vector<SignatureElement> signature;
    if (!ReadSignature(chunk, signature) || count > D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT || (count > 0 && elements == nullptr))
        return E_INVALIDARG;
    std::vector<SoftwareInputElement> kept;
    for (UINT i = 0; i < count; ++i)
    {
        const D3D11_INPUT_ELEMENT_DESC& element = elements[i];
        if (element.SemanticName == nullptr || element.InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT)
            return E_INVALIDARG;
        // One semantic name and index may appear once. "TEXCOORD" 0 and "texcoord" 0 collide,
        // while "TEXCOORD" 0 and "TEXCOORD" 1 do not.
        for (const SoftwareInputElement& earlier : kept)
        {
            if (earlier.semanticIndex == element.SemanticIndex && SameSemantic(earlier.semanticName, element.SemanticName))
                return E_INVALIDARG;
        }
        kept.push_back({element.SemanticName, element.SemanticIndex, element.Format, element.InputSlot, element.AlignedByteOffset});
    }
    // Every input the program reads (system values aside) needs an element of a matching type.
    for (const SignatureElement& input : signature)
    {
        if (input.systemValue != 0)
            continue;
        const SoftwareInputElement* match = nullptr;
        // The search needs no early exit, as the duplicate check above leaves at most one match.
        // The pointer stays valid because kept does not grow any more.
        for (const SoftwareInputElement& element : kept)
        {
            if (element.semanticIndex == input.semanticIndex && SameSemantic(input.semanticName, element.semanticName.c_str()))
                match = &element;
        }
        if (match == nullptr)
            return E_INVALIDARG;
        // Only elements that feed an input have their format checked. An element the shader does
        // not read may have a format ComponentTypeOf doesn't know.
        const uint32_t type = ComponentTypeOf(match->format);
        // Float must meet float, but signed and unsigned integers mix freely. R8G8B8A8_UNORM
        // counts as float and can feed a float input, R8G8B8A8_UINT cannot, and an SINT format may
        // feed a uint input.
        if (type == 0 || (type == 3) != (input.componentType == 3))
            return E_INVALIDARG;
    }
    if (layout == nullptr)
        return S_FALSE;
    *layout = new SoftwareInputLayout(this, std::move(kept));
    ++m_Counts.inputLayouts;
    return S_OK;
}

// programType is the container's version-token type: 0 pixel, 1 vertex, 2 geometry, 3 hull,
// 4 domain, 5 compute.
template <class Shader> HRESULT SoftwareDevice::CreateShader(int programType, const void* bytecode, size_t length, Shader** shader)
{
    if (shader != nullptr)
        *shader = nullptr;
    BytecodeChunk code;
    // The program may sit under either chunk name, and the first one found is used.
    if (!FindContainerChunk(bytecode, length, MakeFourCC('S', 'H', 'E', 'X'), code) &&
        !FindContainerChunk(bytecode, length, MakeFourCC('S', 'H', 'D', 'R'), code))
        return E_INVALIDARG;
    // The chunk must hold at least two 32-bit words. Only the first, the version token, is read
    // here.
    if (code.size < 8)
        return E_INVALIDARG;
    uint32_t version;
    // Copied with memcpy because the chunk's data need not be aligned for a 32-bit read.
    std::memcpy(&version, code.data, 4);
    // The upper half is the program type and bits 4 to 7 are the major shader model. A token of
    // 0x00010050 gives type 1 and model 5, a vertex program of model 5.0.
    const int type = static_cast<int>(version >> 16);
    const int model = static_cast<int>((version >> 4) & 0xF);
    if (type != programType || model < 4 || model > 5)
        return E_INVALIDARG;
    // Shader model 5 and the hull, domain and compute stages need level 11.0; geometry needs
    // 10.0; below 10.0 a program must carry its level-9 form.
    if ((model == 5 || programType >= 3) && m_Level < D3D_FEATURE_LEVEL_11_0)
        return E_INVALIDARG;
    if (programType == 2 && m_Level < D3D_FEATURE_LEVEL_10_0)
        return E_INVALIDARG;
    BytecodeChunk level9;
    if (m_Level < D3D_FEATURE_LEVEL_10_0 && !FindContainerChunk(bytecode, length, MakeFourCC('A', 'o', 'n', '9'), level9))
        return E_INVALIDARG;
    // Reached once the bytecode has passed, so a null shader turns the call into a pure test.
    // CreateGeometryShaderWithStreamOutput relies on this.
    if (shader == nullptr)
        return S_FALSE;
    *shader = new SoftwareShader<Shader>(this, bytecode, length);
    ++m_Counts.shaders;
    return S_OK;
}

// The stage methods differ only in the program type they pass on. The class linkage argument is
// ignored in each.
HRESULT SoftwareDevice::CreateVertexShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11VertexShader** shader)
{
    return CreateShader(1, bytecode, length, shader);
}

HRESULT SoftwareDevice::CreateGeometryShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11GeometryShader** shader)
{
    return CreateShader(2, bytecode, length, shader);
}

HRESULT SoftwareDevice::CreateGeometryShaderWithStreamOutput(const void* bytecode, size_t length, const D3D11_SO_DECLARATION_ENTRY* entries,
                                                             UINT entryCount, const UINT* strides, UINT strideCount, UINT rasterizedStream,
                                                             ID3D11ClassLinkage*, ID3D11GeometryShader** shader)
{
    if (shader != nullptr)
        *shader = nullptr;
    // Stream output accepts a vertex or a geometry program. Passing null makes CreateShader
    // validate without creating or counting anything, so S_FALSE is the success answer here, not
    // S_OK.
    const bool program = CreateShader<ID3D11VertexShader>(1, bytecode, length, nullptr) == S_FALSE ||
                         CreateShader<ID3D11GeometryShader>(2, bytecode, length, nullptr) == S_FALSE;
    // Either stream 0 is rasterized or none is, and choosing none needs level 11.0.
    const bool rasterized = rasterizedStream == 0 || (rasterizedStream == D3D11_SO_NO_RASTERIZED_STREAM && m_Level >= D3D_FEATURE_LEVEL_11_0);
    if (!program || !rasterized || m_Level < D3D_FEATURE_LEVEL_10_0 ||
        !IsSoftwareStreamOutputValid(bytecode, length, entries, entryCount, strides, strideCount))
        return E_INVALIDARG;
    if (shader == nullptr)
        return S_FALSE;
    *shader = new SoftwareStreamOutShader(this, strides[0]);
    ++m_Counts.shaders;
    return S_OK;
}

HRESULT SoftwareDevice::CreatePixelShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11PixelShader** shader)
{
    return CreateShader(0, bytecode, length, shader);
}

HRESULT SoftwareDevice::CreateHullShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11HullShader** shader)
{
    return CreateShader(3, bytecode, length, shader);
}

HRESULT SoftwareDevice::CreateDomainShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11DomainShader** shader)
{
    return CreateShader(4, bytecode, length, shader);
}

HRESULT SoftwareDevice::CreateComputeShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11ComputeShader** shader)
{
    return CreateShader(5, bytecode, length, shader);
}

// Widens the older description and goes through CreateBlendState1, so both calls share one set of
// objects and one counter: equal descriptions yield the same object whichever call is used.
HRESULT SoftwareDevice::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state)
{
    if (desc == nullptr)
        return E_INVALIDARG;
    D3D11_BLEND_DESC1 full = {};
    full.AlphaToCoverageEnable = desc->AlphaToCoverageEnable;
    full.IndependentBlendEnable = desc->IndependentBlendEnable;
    for (int i = 0; i < 8; ++i)
    {
        const D3D11_RENDER_TARGET_BLEND_DESC& from = desc->RenderTarget[i];
        // The FALSE and the no-op fill the two logic-op fields the older record lacks. The
        // initialiser is positional, so they must keep these places.
        full.RenderTarget[i] = {from.BlendEnable, FALSE, from.SrcBlend, from.DestBlend, from.BlendOp, from.SrcBlendAlpha,
                                from.DestBlendAlpha, from.BlendOpAlpha, D3D11_LOGIC_OP_NOOP, from.RenderTargetWriteMask};
    }
    ID3D11BlendState1* made = nullptr;
    // made stays null if the call is refused, which leaves *state null too. A null state is passed
    // on as null so that validation alone still answers S_FALSE.
    const HRESULT result = CreateBlendState1(&full, state != nullptr ? &made : nullptr);
    if (state != nullptr)
        *state = made;
    return result;
}

HRESULT SoftwareDevice::CreateBlendState1(const D3D11_BLEND_DESC1* desc, ID3D11BlendState1** state)
{
    if (state != nullptr)
        *state = nullptr;
    if (desc == nullptr)
        return E_INVALIDARG;
    // Without independent blending, Direct3D uses target 0 for all render targets, so the other
    // seven are not validated.
    const int targets = desc->IndependentBlendEnable ? 8 : 1;
    for (int i = 0; i < targets; ++i)
    {
        // Logic ops need both an adapter that offers them and independent blending turned off.
        if (!ValidTarget(desc->RenderTarget[i], m_Adapter.outputMergerLogicOp && !desc->IndependentBlendEnable))
            return E_INVALIDARG;
    }
    if (state == nullptr)
        return S_FALSE;
    return ShareOrMake<SoftwareBlendState>(*desc, state, m_Counts.blendStates);
}

HRESULT SoftwareDevice::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state)
{
    if (state != nullptr)
        *state = nullptr;
    // The depth function and the stencil faces matter only when their test is enabled, so zeroed
    // ones pass otherwise. The write mask is checked either way.
    if (desc == nullptr || !InRange(desc->DepthWriteMask, 0, 1) || (desc->DepthEnable && !InRange(desc->DepthFunc, 1, 8)) ||
        (desc->StencilEnable && (!ValidFace(desc->FrontFace) || !ValidFace(desc->BackFace))))
        return E_INVALIDARG;
    if (state == nullptr)
        return S_FALSE;
    return ShareOrMake<SoftwareDepthStencilState>(*desc, state, m_Counts.depthStencilStates);
}

HRESULT SoftwareDevice::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state)
{
    if (state != nullptr)
        *state = nullptr;
    // A zeroed description is refused, as 0 is outside both ranges.
    if (desc == nullptr || !InRange(desc->FillMode, 2, 3) || !InRange(desc->CullMode, 1, 3))
        return E_INVALIDARG;
    if (state == nullptr)
        return S_FALSE;
    return ShareOrMake<SoftwareRasterizerState>(*desc, state, m_Counts.rasterizerStates);
}

// Callers must validate first, because nothing is checked here. made counts new objects only: two
// requests for equal samplers while the first is alive raise it by one.
template <class Object, class Interface, class Desc> HRESULT SoftwareDevice::ShareOrMake(const Desc& desc, Interface** state, int& made)
{
    for (ID3D11DeviceChild* existing : m_StateObjects)
    {
        // The list mixes all kinds of state, and the cast passes over those of another class
        // before the descriptions are compared.
        Object* object = dynamic_cast<Object*>(existing);
        if (object != nullptr && SameDesc(object->m_Desc, desc))
            return ShareReference(object, state);
    }
    Object* object = new Object(this, desc);
    // The list takes no reference of its own, so it does not keep the object alive. The only
    // reference goes to the caller.
    m_StateObjects.push_back(object);
    ++made;
    *state = object;
    return S_OK;
}

HRESULT SoftwareDevice::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state)
{
    if (state != nullptr)
        *state = nullptr;
    // A null description makes this false, and the test below then stops before it reads desc
    // again. The null check must stay part of this expression.
    const bool addressesValid = desc != nullptr && InRange(desc->AddressU, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_BORDER) &&
                                InRange(desc->AddressV, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_BORDER) &&
                                InRange(desc->AddressW, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_BORDER);
    // This bit marks the comparison filters: 0x95 has it, the plain linear filter 0x15 does not.
    // ComparisonFunc is validated only for them, although SameDesc compares it for all samplers.
    const bool comparison = desc != nullptr && (desc->Filter & 0x80) != 0;
    if (!addressesValid || desc->MaxAnisotropy > 16 || (comparison && !InRange(desc->ComparisonFunc, 1, 8)))
        return E_INVALIDARG;
    if (state == nullptr)
        return S_FALSE;
    return ShareOrMake<SoftwareSamplerState>(*desc, state, m_Counts.samplerStates);
}

HRESULT SoftwareDevice::CreateQuery(const D3D11_QUERY_DESC* desc, ID3D11Query** query)
{
    if (query != nullptr)
        *query = nullptr;
    // Accepts four kinds: event, occlusion, timestamp and disjoint timestamp. Pipeline statistics
    // and the later kinds are refused.
    if (desc == nullptr || !InRange(desc->Query, D3D11_QUERY_EVENT, D3D11_QUERY_TIMESTAMP_DISJOINT))
        return E_INVALIDARG;
    if (query == nullptr)
        return S_FALSE;
    *query = new SoftwareQuery(this, *desc);
    ++m_Counts.queries;
    return S_OK;
}

HRESULT SoftwareDevice::CheckFormatSupport(DXGI_FORMAT format, UINT* support)
{
    if (support == nullptr)
        return E_INVALIDARG;
    *support = 0;
    // *support is already 0 here, so a caller that ignores the failure still sees no support.
    if (format == DXGI_FORMAT_UNKNOWN || format == DXGI_FORMAT_B4G4R4A4_UNORM)
        return E_FAIL;
    // These block-compressed formats need level 11.0.
    if ((format == DXGI_FORMAT_BC6H_UF16 || format == DXGI_FORMAT_BC7_UNORM) && m_Level < D3D_FEATURE_LEVEL_11_0)
        return E_FAIL;
    // A format found in neither table below still succeeds with just the texture flags.
    UINT flags = D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_TEXTURE3D | D3D11_FORMAT_SUPPORT_TEXTURECUBE;
    if (ComponentTypeOf(format) != 0)
        flags |= D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER;
    if (IsRenderable(format))
    {
        // A renderable format is either a depth or a colour target, never both, and gets the
        // multisample flag in both cases.
        const bool depth = format == DXGI_FORMAT_D16_UNORM || format == DXGI_FORMAT_D24_UNORM_S8_UINT || format == DXGI_FORMAT_D32_FLOAT;
        flags |= (depth ? D3D11_FORMAT_SUPPORT_DEPTH_STENCIL : D3D11_FORMAT_SUPPORT_RENDER_TARGET) | D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET;
    }
    *support = flags;
    return S_OK;
}

HRESULT SoftwareDevice::CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT sampleCount, UINT* qualityLevels)
{
    // Counts above 32 are an error, whereas an unsupported count within range, such as 3 or 16,
    // succeeds with zero quality levels.
    if (qualityLevels == nullptr || sampleCount == 0 || sampleCount > 32)
        return E_INVALIDARG;
    *qualityLevels = 0;
    // One sample is granted for all formats, without looking at the tables. Higher counts must be
    // 2, 4 or 8, stay within the adapter's limit and use a renderable or typeless format, and 8
    // also needs level 10.1.
    if (sampleCount == 1)
        *qualityLevels = 1;
    else if ((IsRenderable(format) || IsSoftwareTypelessFormat(format)) && sampleCount <= m_Adapter.maxSampleCount && (sampleCount == 2 || sampleCount == 4 || (sampleCount == 8 && m_Level >= D3D_FEATURE_LEVEL_10_1)))
        *qualityLevels = 1;
    return S_OK;
}

HRESULT SoftwareDevice::CheckFeatureSupport(D3D11_FEATURE feature, void* data, UINT size)
{
    if (data == nullptr)
        return E_INVALIDARG;
    // The size has to match the structure exactly. A wrong size ends in the same E_INVALIDARG as
    // an unknown feature.
    if (feature == D3D11_FEATURE_D3D11_OPTIONS && size == sizeof(D3D11_FEATURE_DATA_D3D11_OPTIONS))
    {
        D3D11_FEATURE_DATA_D3D11_OPTIONS options = {};
        options.OutputMergerLogicOp = m_Adapter.outputMergerLogicOp ? TRUE : FALSE;
        std::memcpy(data, &options, sizeof(options));
        return S_OK;
    }
    if (feature == D3D11_FEATURE_D3D11_OPTIONS1 && size == sizeof(D3D11_FEATURE_DATA_D3D11_OPTIONS1))
    {
        D3D11_FEATURE_DATA_D3D11_OPTIONS1 options = {};
        // Clamps the profile's number to 0 through 2: a tier of 3 is reported as 2, a negative one
        // as 0.
        options.TiledResourcesTier = static_cast<D3D11_TILED_RESOURCES_TIER>(std::min(std::max(m_Adapter.tiledResourcesTier, 0), 2));
        std::memcpy(data, &options, sizeof(options));
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                          const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** context)
{
    if (device != nullptr)
        *device = nullptr;
    if (context != nullptr)
        *context = nullptr;
    if (sdkVersion != D3D11_SDK_VERSION || software != nullptr || (featureLevelCount > 0 && featureLevels == nullptr))
        return E_INVALIDARG;
    // An explicit adapter goes only with the unknown driver type, and that type only with an
    // adapter. Both mismatches fail here.
    if ((adapter != nullptr) != (driverType == D3D_DRIVER_TYPE_UNKNOWN))
        return E_INVALIDARG;
    const SoftwareGraphicsMachine& machine = GetSoftwareGraphicsMachine();
    SoftwareAdapterProfile profile;
    if (adapter != nullptr)
    {
        const SoftwareAdapterProfile* own = GetSoftwareAdapterProfile(adapter);
        if (own == nullptr)
            return E_INVALIDARG;
        // The profile is copied, so the choice no longer depends on the adapter object.
        profile = *own;
    }
    else if (driverType == D3D_DRIVER_TYPE_HARDWARE)
    {
        if (machine.adapters.empty())
            return DXGI_ERROR_UNSUPPORTED;
        // With no adapter given, hardware means the first one the machine lists.
        profile = machine.adapters[0];
    }
    else if (driverType == D3D_DRIVER_TYPE_WARP)
        profile = machine.softwareRasterizer;
    else
        return DXGI_ERROR_UNSUPPORTED;
    if (profile.deviceCreationFails)
        return DXGI_ERROR_UNSUPPORTED;

    // Used when the caller lists no levels. It runs from highest to lowest, so the best supported
    // level wins.
    static const D3D_FEATURE_LEVEL kDefaultLevels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0,
                                                       D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_9_2, D3D_FEATURE_LEVEL_9_1};
    const D3D_FEATURE_LEVEL* levels = featureLevelCount > 0 ? featureLevels : kDefaultLevels;
    const UINT levelCount = featureLevelCount > 0 ? featureLevelCount : 6;
    // The first level the profile supports wins, not the highest: {10_0, 11_0} on an 11.0 adapter
    // gives 10_0. A level outside the known six is refused only when the walk reaches it, so it
    // does no harm behind a supported one but fails the call at the head of the list.
    for (UINT i = 0; i < levelCount; ++i)
    {
        const D3D_FEATURE_LEVEL level = levels[i];
        if (level != D3D_FEATURE_LEVEL_9_1 && level != D3D_FEATURE_LEVEL_9_2 && level != D3D_FEATURE_LEVEL_9_3 &&
            level != D3D_FEATURE_LEVEL_10_0 && level != D3D_FEATURE_LEVEL_10_1 && level != D3D_FEATURE_LEVEL_11_0)
            return E_INVALIDARG;
        // Feature level values grow with capability, so a plain numeric comparison is enough.
        if (static_cast<UINT>(level) > profile.maxFeatureLevel)
            continue;
        // Written before the device check, so a caller can pass a null device to learn which level
        // it would get. The context stays null in that case.
        if (featureLevel != nullptr)
            *featureLevel = level;
        if (device == nullptr)
            return S_FALSE;
        SoftwareDevice* made = new SoftwareDevice(profile, level, flags);
        *device = made;
        if (context != nullptr)
            made->GetImmediateContext(context);
        return S_OK;
    }
    // Reached when each listed level is valid but above what the profile supports.
    return DXGI_ERROR_UNSUPPORTED;
}

// Gives null for a null device or one of another class. Otherwise it points at the counters
// themselves rather than a snapshot, so the device must outlive its use.
const SoftwareDeviceCounts* GetSoftwareDeviceCounts(ID3D11Device* device)
{
    SoftwareDevice* software = dynamic_cast<SoftwareDevice*>(device);
    return software != nullptr ? &software->GetCounts() : nullptr;
}

void SetSoftwareQueryPollsUntilReady(ID3D11Device* device, int polls)
{
    // A null or foreign device is ignored without a report. The two setters below behave the same
    // way.
    if (SoftwareDevice* software = dynamic_cast<SoftwareDevice*>(device))
        software->SetQueryPollsUntilReady(polls);
}

void SetSoftwareGpuClock(ID3D11Device* device, uint64_t frequency, uint64_t ticksPerTimestamp)
{
    if (SoftwareDevice* software = dynamic_cast<SoftwareDevice*>(device))
        software->SetGpuClock(frequency, ticksPerTimestamp);
}

void SetSoftwareQueryResultsFail(ID3D11Device* device, bool fail)
{
    if (SoftwareDevice* software = dynamic_cast<SoftwareDevice*>(device))
        software->SetQueryResultsFail(fail);
}

void SoftwareDevice::GetResourceTiling(ID3D11Resource* resource, UINT* tileCount, D3D11_PACKED_MIP_DESC* packedMips, D3D11_TILE_SHAPE* standardShape,
                                       UINT* subresourceTilingCount, UINT firstSubresourceTiling, D3D11_SUBRESOURCE_TILING* subresourceTilings)
{
    GetSoftwareResourceTiling(resource, tileCount, packedMips, standardShape, subresourceTilingCount, firstSubresourceTiling, subresourceTilings);
}

int64_t GetSoftwareTileMapping(ID3D11Resource* texture, UINT tile)
{
    const SoftwareTexels* texels = GetSoftwareTexels(texture);
    // -1 answers both for a resource without texels and for a tile index past the end of the map.
    return texels != nullptr && tile < texels->tileMap.size() ? texels->tileMap[tile] : -1;
}

// No reference is added, so the caller must not release the result.
ID3D11Buffer* GetSoftwareTilePool(ID3D11Resource* texture)
{
    const SoftwareTexels* texels = GetSoftwareTexels(texture);
    return texels != nullptr ? texels->tilePool : nullptr;
}

// Points into the buffer object: it shows later writes, and it dangles once the buffer is
// destroyed.
const std::vector<uint8_t>* GetSoftwareBufferBytes(ID3D11Buffer* buffer)
{
    SoftwareBuffer* software = dynamic_cast<SoftwareBuffer*>(buffer);
    return software != nullptr ? &software->m_Bytes : nullptr;
}

int GetSoftwareBufferUploadCount(ID3D11Buffer* buffer)
{
    SoftwareBuffer* software = dynamic_cast<SoftwareBuffer*>(buffer);
    // 0 is also the answer for a null or foreign buffer, so it does not prove that one exists.
    return software != nullptr ? software->m_Uploads : 0;
}

const std::vector<SoftwareInputElement>* GetSoftwareInputLayoutElements(ID3D11InputLayout* layout)
{
    SoftwareInputLayout* software = dynamic_cast<SoftwareInputLayout*>(layout);
    return software != nullptr ? &software->m_Elements : nullptr;
}

std::string GetSoftwareDebugName(ID3D11DeviceChild* object)
{
    if (object == nullptr)
        return std::string();
    UINT size = 0;
    // The first call passes no storage and only asks for the size. An object without a name fails
    // or reports 0, and both give an empty string.
    if (FAILED(object->GetPrivateData(WKPDID_D3DDebugObjectName, &size, nullptr)) || size == 0)
        return std::string();
    // The stored data is raw bytes and need not end in a terminator, so the string is sized from
    // the reported length. A terminator stored with the name would become part of it.
    std::string name(size, '\0');
    object->GetPrivateData(WKPDID_D3DDebugObjectName, &size, &name[0]);
    return name;
}
