#pragma once

// The Direct3D 11 interface of the software runtime: a device that keeps its objects in memory,
// validates what it is given (bytecode containers, input layouts against the vertex program's
// input signature, map types against buffer usage) and an immediate context that tracks its
// bindings and counts its calls (SoftwareDeviceRecord.h). Nothing is rasterised.

#include "External/DXGI/DXGI.h"
#include "External/DXGI/DXGIFormat.h"
#include "External/DXGI/DXGISwapChain.h"

#include <cstdint>

enum D3D_FEATURE_LEVEL : int
{
    D3D_FEATURE_LEVEL_9_1 = 0x9100,
    D3D_FEATURE_LEVEL_9_2 = 0x9200,
    D3D_FEATURE_LEVEL_9_3 = 0x9300,
    D3D_FEATURE_LEVEL_10_0 = 0xA000,
    D3D_FEATURE_LEVEL_10_1 = 0xA100,
    D3D_FEATURE_LEVEL_11_0 = 0xB000,
};

enum D3D_DRIVER_TYPE : int
{
    D3D_DRIVER_TYPE_UNKNOWN = 0,
    D3D_DRIVER_TYPE_HARDWARE = 1,
    D3D_DRIVER_TYPE_REFERENCE = 2,
    D3D_DRIVER_TYPE_NULL = 3,
    D3D_DRIVER_TYPE_SOFTWARE = 4,
    D3D_DRIVER_TYPE_WARP = 5,
};
typedef D3D_DRIVER_TYPE D3D11_DRIVER_TYPE;
const D3D_DRIVER_TYPE D3D11_DRIVER_TYPE_UNKNOWN = D3D_DRIVER_TYPE_UNKNOWN;
const D3D_DRIVER_TYPE D3D11_DRIVER_TYPE_HARDWARE = D3D_DRIVER_TYPE_HARDWARE;
const D3D_DRIVER_TYPE D3D11_DRIVER_TYPE_WARP = D3D_DRIVER_TYPE_WARP;

enum D3D11_CREATE_DEVICE_FLAG : int
{
    D3D11_CREATE_DEVICE_SINGLETHREADED = 0x1,
    D3D11_CREATE_DEVICE_DEBUG = 0x2,
    D3D11_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS = 0x8,
};
const UINT D3D11_SDK_VERSION = 7;

enum D3D11_USAGE : int { D3D11_USAGE_DEFAULT = 0, D3D11_USAGE_IMMUTABLE = 1, D3D11_USAGE_DYNAMIC = 2, D3D11_USAGE_STAGING = 3 };
enum D3D11_BIND_FLAG : int
{
    D3D11_BIND_VERTEX_BUFFER = 0x1, D3D11_BIND_INDEX_BUFFER = 0x2, D3D11_BIND_CONSTANT_BUFFER = 0x4,
    D3D11_BIND_SHADER_RESOURCE = 0x8, D3D11_BIND_STREAM_OUTPUT = 0x10, D3D11_BIND_RENDER_TARGET = 0x20,
    D3D11_BIND_DEPTH_STENCIL = 0x40, D3D11_BIND_UNORDERED_ACCESS = 0x80,
};
enum D3D11_CPU_ACCESS_FLAG : int { D3D11_CPU_ACCESS_WRITE = 0x10000, D3D11_CPU_ACCESS_READ = 0x20000 };
enum D3D11_MAP : int
{
    D3D11_MAP_READ = 1, D3D11_MAP_WRITE = 2, D3D11_MAP_READ_WRITE = 3, D3D11_MAP_WRITE_DISCARD = 4,
    D3D11_MAP_WRITE_NO_OVERWRITE = 5,
};
const UINT D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT = 4096;     // 16-byte elements of one constant buffer
const UINT D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT = 14;
const UINT D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT = 32;
const UINT D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE = 16;

struct D3D11_BUFFER_DESC
{
    UINT ByteWidth;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
    UINT StructureByteStride;
};

struct D3D11_SUBRESOURCE_DATA
{
    const void* pSysMem;
    UINT SysMemPitch;
    UINT SysMemSlicePitch;
};

struct D3D11_MAPPED_SUBRESOURCE
{
    void* pData;
    UINT RowPitch;
    UINT DepthPitch;
};

enum D3D11_BLEND : int
{
    D3D11_BLEND_ZERO = 1, D3D11_BLEND_ONE = 2, D3D11_BLEND_SRC_COLOR = 3, D3D11_BLEND_INV_SRC_COLOR = 4,
    D3D11_BLEND_SRC_ALPHA = 5, D3D11_BLEND_INV_SRC_ALPHA = 6, D3D11_BLEND_DEST_ALPHA = 7, D3D11_BLEND_INV_DEST_ALPHA = 8,
    D3D11_BLEND_DEST_COLOR = 9, D3D11_BLEND_INV_DEST_COLOR = 10, D3D11_BLEND_SRC_ALPHA_SAT = 11,
};
enum D3D11_BLEND_OP : int
{
    D3D11_BLEND_OP_ADD = 1, D3D11_BLEND_OP_SUBTRACT = 2, D3D11_BLEND_OP_REV_SUBTRACT = 3, D3D11_BLEND_OP_MIN = 4,
    D3D11_BLEND_OP_MAX = 5,
};
enum D3D11_LOGIC_OP : int
{
    D3D11_LOGIC_OP_CLEAR = 0, D3D11_LOGIC_OP_SET, D3D11_LOGIC_OP_COPY, D3D11_LOGIC_OP_COPY_INVERTED, D3D11_LOGIC_OP_NOOP,
    D3D11_LOGIC_OP_INVERT, D3D11_LOGIC_OP_AND, D3D11_LOGIC_OP_NAND, D3D11_LOGIC_OP_OR, D3D11_LOGIC_OP_NOR,
    D3D11_LOGIC_OP_XOR, D3D11_LOGIC_OP_EQUIV, D3D11_LOGIC_OP_AND_REVERSE, D3D11_LOGIC_OP_AND_INVERTED,
    D3D11_LOGIC_OP_OR_REVERSE, D3D11_LOGIC_OP_OR_INVERTED,
};
enum D3D11_COLOR_WRITE_ENABLE : int
{
    D3D11_COLOR_WRITE_ENABLE_RED = 1, D3D11_COLOR_WRITE_ENABLE_GREEN = 2, D3D11_COLOR_WRITE_ENABLE_BLUE = 4,
    D3D11_COLOR_WRITE_ENABLE_ALPHA = 8, D3D11_COLOR_WRITE_ENABLE_ALL = 15,
};

struct D3D11_RENDER_TARGET_BLEND_DESC
{
    BOOL BlendEnable;
    D3D11_BLEND SrcBlend;
    D3D11_BLEND DestBlend;
    D3D11_BLEND_OP BlendOp;
    D3D11_BLEND SrcBlendAlpha;
    D3D11_BLEND DestBlendAlpha;
    D3D11_BLEND_OP BlendOpAlpha;
    uint8_t RenderTargetWriteMask;
};

struct D3D11_BLEND_DESC
{
    BOOL AlphaToCoverageEnable;
    BOOL IndependentBlendEnable;
    D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};

struct D3D11_RENDER_TARGET_BLEND_DESC1
{
    BOOL BlendEnable;
    BOOL LogicOpEnable;
    D3D11_BLEND SrcBlend;
    D3D11_BLEND DestBlend;
    D3D11_BLEND_OP BlendOp;
    D3D11_BLEND SrcBlendAlpha;
    D3D11_BLEND DestBlendAlpha;
    D3D11_BLEND_OP BlendOpAlpha;
    D3D11_LOGIC_OP LogicOp;
    uint8_t RenderTargetWriteMask;
};

struct D3D11_BLEND_DESC1
{
    BOOL AlphaToCoverageEnable;
    BOOL IndependentBlendEnable;
    D3D11_RENDER_TARGET_BLEND_DESC1 RenderTarget[8];
};

enum D3D11_FILL_MODE : int { D3D11_FILL_WIREFRAME = 2, D3D11_FILL_SOLID = 3 };
enum D3D11_CULL_MODE : int { D3D11_CULL_NONE = 1, D3D11_CULL_FRONT = 2, D3D11_CULL_BACK = 3 };

struct D3D11_RASTERIZER_DESC
{
    D3D11_FILL_MODE FillMode;
    D3D11_CULL_MODE CullMode;
    BOOL  FrontCounterClockwise;
    int   DepthBias;
    float DepthBiasClamp;
    float SlopeScaledDepthBias;
    BOOL  DepthClipEnable;
    BOOL  ScissorEnable;
    BOOL  MultisampleEnable;
    BOOL  AntialiasedLineEnable;
};

enum D3D11_COMPARISON_FUNC : int
{
    D3D11_COMPARISON_NEVER = 1, D3D11_COMPARISON_LESS = 2, D3D11_COMPARISON_EQUAL = 3, D3D11_COMPARISON_LESS_EQUAL = 4,
    D3D11_COMPARISON_GREATER = 5, D3D11_COMPARISON_NOT_EQUAL = 6, D3D11_COMPARISON_GREATER_EQUAL = 7,
    D3D11_COMPARISON_ALWAYS = 8,
};
enum D3D11_STENCIL_OP : int
{
    D3D11_STENCIL_OP_KEEP = 1, D3D11_STENCIL_OP_ZERO = 2, D3D11_STENCIL_OP_REPLACE = 3, D3D11_STENCIL_OP_INCR_SAT = 4,
    D3D11_STENCIL_OP_DECR_SAT = 5, D3D11_STENCIL_OP_INVERT = 6, D3D11_STENCIL_OP_INCR = 7, D3D11_STENCIL_OP_DECR = 8,
};
enum D3D11_DEPTH_WRITE_MASK : int { D3D11_DEPTH_WRITE_MASK_ZERO = 0, D3D11_DEPTH_WRITE_MASK_ALL = 1 };

struct D3D11_DEPTH_STENCILOP_DESC
{
    D3D11_STENCIL_OP StencilFailOp;
    D3D11_STENCIL_OP StencilDepthFailOp;
    D3D11_STENCIL_OP StencilPassOp;
    D3D11_COMPARISON_FUNC StencilFunc;
};

struct D3D11_DEPTH_STENCIL_DESC
{
    BOOL DepthEnable;
    D3D11_DEPTH_WRITE_MASK DepthWriteMask;
    D3D11_COMPARISON_FUNC DepthFunc;
    BOOL StencilEnable;
    uint8_t StencilReadMask;
    uint8_t StencilWriteMask;
    D3D11_DEPTH_STENCILOP_DESC FrontFace;
    D3D11_DEPTH_STENCILOP_DESC BackFace;
};

struct D3D11_VIEWPORT
{
    float TopLeftX;
    float TopLeftY;
    float Width;
    float Height;
    float MinDepth;
    float MaxDepth;
};
typedef RECT D3D11_RECT;

enum D3D11_INPUT_CLASSIFICATION : int { D3D11_INPUT_PER_VERTEX_DATA = 0, D3D11_INPUT_PER_INSTANCE_DATA = 1 };

struct D3D11_INPUT_ELEMENT_DESC
{
    const char* SemanticName;
    UINT SemanticIndex;
    DXGI_FORMAT Format;
    UINT InputSlot;
    UINT AlignedByteOffset;
    D3D11_INPUT_CLASSIFICATION InputSlotClass;
    UINT InstanceDataStepRate;
};

enum D3D11_PRIMITIVE_TOPOLOGY : int
{
    D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
    D3D11_PRIMITIVE_TOPOLOGY_POINTLIST = 1,
    D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2,
    D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP = 3,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5,
    D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST = 33,
    D3D11_PRIMITIVE_TOPOLOGY_2_CONTROL_POINT_PATCHLIST = 34,
    D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST = 35,
    D3D11_PRIMITIVE_TOPOLOGY_4_CONTROL_POINT_PATCHLIST = 36,
};

enum D3D11_QUERY : int { D3D11_QUERY_EVENT = 0, D3D11_QUERY_OCCLUSION = 1, D3D11_QUERY_TIMESTAMP = 2, D3D11_QUERY_TIMESTAMP_DISJOINT = 3 };
const UINT D3D11_ASYNC_GETDATA_DONOTFLUSH = 1;
// What a disjoint query answers: the timestamps' ticks per second, and whether they are unreliable.
struct D3D11_QUERY_DATA_TIMESTAMP_DISJOINT
{
    uint64_t Frequency;
    BOOL     Disjoint;
};
struct D3D11_QUERY_DESC
{
    D3D11_QUERY Query;
    UINT MiscFlags;
};

enum D3D11_FEATURE : int { D3D11_FEATURE_D3D11_OPTIONS = 5, D3D11_FEATURE_D3D11_OPTIONS1 = 10 };
struct D3D11_FEATURE_DATA_D3D11_OPTIONS
{
    BOOL OutputMergerLogicOp;
    BOOL UAVOnlyRenderingForcedSampleCount;
    BOOL DiscardAPIsSeenByDriver;
    BOOL FlagsForUpdateAndCopySeenByDriver;
    BOOL ClearView;
    BOOL CopyWithOverlap;
    BOOL ConstantBufferPartialUpdate;
    BOOL ConstantBufferOffsetting;
    BOOL MapNoOverwriteOnDynamicConstantBuffer;
    BOOL MapNoOverwriteOnDynamicBufferSRV;
    BOOL MultisampleRTVWithForcedSampleCountOne;
    BOOL SAD4ShaderInstructions;
    BOOL ExtendedDoublesShaderInstructions;
    BOOL ExtendedResourceSharing;
};
enum D3D11_TILED_RESOURCES_TIER : int
{
    D3D11_TILED_RESOURCES_NOT_SUPPORTED = 0, D3D11_TILED_RESOURCES_TIER_1 = 1, D3D11_TILED_RESOURCES_TIER_2 = 2,
};
struct D3D11_FEATURE_DATA_D3D11_OPTIONS1
{
    D3D11_TILED_RESOURCES_TIER TiledResourcesTier;
    BOOL MinMaxFiltering;
    BOOL ClearViewAlsoSupportsDepthOnlyFormats;
    BOOL MapOnDefaultBuffers;
};
enum D3D11_FORMAT_SUPPORT : int
{
    D3D11_FORMAT_SUPPORT_BUFFER = 0x1, D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER = 0x2, D3D11_FORMAT_SUPPORT_TEXTURE2D = 0x20,
    D3D11_FORMAT_SUPPORT_TEXTURE3D = 0x40, D3D11_FORMAT_SUPPORT_TEXTURECUBE = 0x80, D3D11_FORMAT_SUPPORT_RENDER_TARGET = 0x4000,
    D3D11_FORMAT_SUPPORT_DEPTH_STENCIL = 0x10000, D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET = 0x200000,
};


enum D3D11_RESOURCE_DIMENSION : int
{
    D3D11_RESOURCE_DIMENSION_UNKNOWN = 0, D3D11_RESOURCE_DIMENSION_BUFFER = 1, D3D11_RESOURCE_DIMENSION_TEXTURE1D = 2,
    D3D11_RESOURCE_DIMENSION_TEXTURE2D = 3, D3D11_RESOURCE_DIMENSION_TEXTURE3D = 4,
};
enum D3D11_RESOURCE_MISC_FLAG : int
{
    D3D11_RESOURCE_MISC_GENERATE_MIPS = 0x1, D3D11_RESOURCE_MISC_TEXTURECUBE = 0x4, D3D11_RESOURCE_MISC_GDI_COMPATIBLE = 0x200,
    D3D11_RESOURCE_MISC_TILED = 0x40000, D3D11_RESOURCE_MISC_TILE_POOL = 0x20000, D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS = 0x10,
    D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS = 0x20, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED = 0x40,
};
enum D3D11_CLEAR_FLAG : int { D3D11_CLEAR_DEPTH = 0x1, D3D11_CLEAR_STENCIL = 0x2 };

struct D3D11_TEXTURE2D_DESC
{
    UINT Width;
    UINT Height;
    UINT MipLevels;          // 0: the full chain
    UINT ArraySize;
    DXGI_FORMAT Format;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};

struct D3D11_TEXTURE3D_DESC
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    DXGI_FORMAT Format;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};

// A region of a subresource, right, bottom and back exclusive.
struct D3D11_BOX
{
    UINT left;
    UINT top;
    UINT front;
    UINT right;
    UINT bottom;
    UINT back;
};

enum D3D11_SRV_DIMENSION : int
{
    D3D11_SRV_DIMENSION_UNKNOWN = 0, D3D11_SRV_DIMENSION_BUFFER = 1, D3D11_SRV_DIMENSION_TEXTURE2D = 4,
    D3D11_SRV_DIMENSION_TEXTURE2DARRAY = 5, D3D11_SRV_DIMENSION_TEXTURE2DMS = 6, D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY = 7,
    D3D11_SRV_DIMENSION_TEXTURE3D = 8, D3D11_SRV_DIMENSION_TEXTURECUBE = 9, D3D11_SRV_DIMENSION_BUFFEREX = 11,
};
enum D3D11_BUFFEREX_SRV_FLAG : int { D3D11_BUFFEREX_SRV_FLAG_RAW = 1 };
enum D3D11_RTV_DIMENSION : int
{
    D3D11_RTV_DIMENSION_UNKNOWN = 0, D3D11_RTV_DIMENSION_TEXTURE2D = 4, D3D11_RTV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D11_RTV_DIMENSION_TEXTURE2DMS = 6, D3D11_RTV_DIMENSION_TEXTURE2DMSARRAY = 7, D3D11_RTV_DIMENSION_TEXTURE3D = 8,
};
enum D3D11_DSV_DIMENSION : int
{
    D3D11_DSV_DIMENSION_UNKNOWN = 0, D3D11_DSV_DIMENSION_TEXTURE2D = 3, D3D11_DSV_DIMENSION_TEXTURE2DARRAY = 4,
    D3D11_DSV_DIMENSION_TEXTURE2DMS = 5,
};

// The subresources a view covers, by dimension: mip levels (first and count, -1 for the rest)
// and array slices (first and count; for 3D targets the depth slices).
struct D3D11_SHADER_RESOURCE_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D11_SRV_DIMENSION ViewDimension;
    UINT MostDetailedMip;
    UINT MipLevels;
    UINT FirstArraySlice;
    UINT ArraySize;
    // Buffer views: the elements covered, and the BUFFEREX flags.
    UINT FirstElement = 0;
    UINT NumElements = 0;
    UINT BufferFlags = 0;
};
// Random-write views cover elements of a buffer: structured (format UNKNOWN, elements of the
// structure stride), raw (R32_TYPELESS with the raw flag, 4-byte elements) or typed. Append and
// counter views of structured buffers carry a hidden 32-bit counter.
enum D3D11_UAV_DIMENSION : int { D3D11_UAV_DIMENSION_UNKNOWN = 0, D3D11_UAV_DIMENSION_BUFFER = 1 };
enum D3D11_BUFFER_UAV_FLAG : int { D3D11_BUFFER_UAV_FLAG_RAW = 1, D3D11_BUFFER_UAV_FLAG_APPEND = 2, D3D11_BUFFER_UAV_FLAG_COUNTER = 4 };
const UINT D3D11_PS_CS_UAV_REGISTER_COUNT = 8;
const UINT D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT = 128;
const UINT D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT = 16;
struct D3D11_UNORDERED_ACCESS_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D11_UAV_DIMENSION ViewDimension;
    UINT FirstElement;
    UINT NumElements;
    UINT Flags;
};
struct D3D11_RENDER_TARGET_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D11_RTV_DIMENSION ViewDimension;
    UINT MipSlice;
    UINT FirstArraySlice;
    UINT ArraySize;
};
struct D3D11_DEPTH_STENCIL_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D11_DSV_DIMENSION ViewDimension;
    UINT Flags;
    UINT MipSlice;
    UINT FirstArraySlice;
    UINT ArraySize;
};

enum D3D11_FILTER : int
{
    D3D11_FILTER_MIN_MAG_MIP_POINT = 0, D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14, D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
    D3D11_FILTER_ANISOTROPIC = 0x55, D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT = 0x80,
    D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT = 0x94,
};
enum D3D11_TEXTURE_ADDRESS_MODE : int
{
    D3D11_TEXTURE_ADDRESS_WRAP = 1, D3D11_TEXTURE_ADDRESS_MIRROR = 2, D3D11_TEXTURE_ADDRESS_CLAMP = 3, D3D11_TEXTURE_ADDRESS_BORDER = 4,
};
struct D3D11_SAMPLER_DESC
{
    D3D11_FILTER Filter;
    D3D11_TEXTURE_ADDRESS_MODE AddressU;
    D3D11_TEXTURE_ADDRESS_MODE AddressV;
    D3D11_TEXTURE_ADDRESS_MODE AddressW;
    float MipLODBias;
    UINT MaxAnisotropy;
    D3D11_COMPARISON_FUNC ComparisonFunc;
    float BorderColor[4];
    float MinLOD;
    float MaxLOD;
};

// One output of stream output: components StartComponent .. + ComponentCount of the program's
// output (SemanticName, SemanticIndex) written to OutputSlot.
struct D3D11_SO_DECLARATION_ENTRY
{
    UINT Stream;
    const char* SemanticName;
    UINT SemanticIndex;
    uint8_t StartComponent;
    uint8_t ComponentCount;
    uint8_t OutputSlot;
};
const UINT D3D11_SO_NO_RASTERIZED_STREAM = 0xFFFFFFFFu;
const UINT D3D11_SO_BUFFER_SLOT_COUNT = 4;
class ID3D11Device;
class ID3D11ClassLinkage;
class ID3D11ClassInstance;

class ID3D11DeviceChild : public IUnknown
{
public:
    virtual void    GetDevice(ID3D11Device** device) = 0;
    virtual HRESULT GetPrivateData(REFGUID tag, UINT* size, void* data) = 0;
    virtual HRESULT SetPrivateData(REFGUID tag, UINT size, const void* data) = 0;
protected:
    ~ID3D11DeviceChild() = default;
};

class ID3D11Resource : public ID3D11DeviceChild
{
public:
    virtual void GetType(D3D11_RESOURCE_DIMENSION* dimension) = 0;
protected:
    ~ID3D11Resource() = default;
};
class ID3D11Texture2D : public ID3D11Resource
{
public:
    virtual void GetDesc(D3D11_TEXTURE2D_DESC* desc) = 0;
protected:
    ~ID3D11Texture2D() = default;
};
class ID3D11Texture3D : public ID3D11Resource
{
public:
    virtual void GetDesc(D3D11_TEXTURE3D_DESC* desc) = 0;
protected:
    ~ID3D11Texture3D() = default;
};
class ID3D11View : public ID3D11DeviceChild
{
public:
    // The viewed resource, as one more reference.
    virtual void GetResource(ID3D11Resource** resource) = 0;
protected:
    ~ID3D11View() = default;
};
class ID3D11ShaderResourceView : public ID3D11View
{
public:
    virtual void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) = 0;
protected:
    ~ID3D11ShaderResourceView() = default;
};
class ID3D11RenderTargetView : public ID3D11View
{
public:
    virtual void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) = 0;
protected:
    ~ID3D11RenderTargetView() = default;
};
class ID3D11UnorderedAccessView : public ID3D11View
{
public:
    virtual void GetDesc(D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) = 0;
protected:
    ~ID3D11UnorderedAccessView() = default;
};
class ID3D11DepthStencilView : public ID3D11View
{
public:
    virtual void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) = 0;
protected:
    ~ID3D11DepthStencilView() = default;
};
class ID3D11SamplerState : public ID3D11DeviceChild
{
public:
    virtual void GetDesc(D3D11_SAMPLER_DESC* desc) = 0;
protected:
    ~ID3D11SamplerState() = default;
};
class ID3D11Buffer : public ID3D11Resource
{
public:
    virtual void GetDesc(D3D11_BUFFER_DESC* desc) = 0;
protected:
    ~ID3D11Buffer() = default;
};
class ID3D11BlendState : public ID3D11DeviceChild
{
public:
    virtual void GetDesc(D3D11_BLEND_DESC* desc) = 0;
protected:
    ~ID3D11BlendState() = default;
};
class ID3D11BlendState1 : public ID3D11BlendState
{
public:
    virtual void GetDesc1(D3D11_BLEND_DESC1* desc) = 0;
protected:
    ~ID3D11BlendState1() = default;
};
class ID3D11RasterizerState : public ID3D11DeviceChild
{
public:
    virtual void GetDesc(D3D11_RASTERIZER_DESC* desc) = 0;
protected:
    ~ID3D11RasterizerState() = default;
};
class ID3D11DepthStencilState : public ID3D11DeviceChild
{
public:
    virtual void GetDesc(D3D11_DEPTH_STENCIL_DESC* desc) = 0;
protected:
    ~ID3D11DepthStencilState() = default;
};
class ID3D11InputLayout : public ID3D11DeviceChild { protected: ~ID3D11InputLayout() = default; };
class ID3D11VertexShader : public ID3D11DeviceChild { protected: ~ID3D11VertexShader() = default; };
class ID3D11PixelShader : public ID3D11DeviceChild { protected: ~ID3D11PixelShader() = default; };
class ID3D11GeometryShader : public ID3D11DeviceChild { protected: ~ID3D11GeometryShader() = default; };
class ID3D11HullShader : public ID3D11DeviceChild { protected: ~ID3D11HullShader() = default; };
class ID3D11DomainShader : public ID3D11DeviceChild { protected: ~ID3D11DomainShader() = default; };
class ID3D11ComputeShader : public ID3D11DeviceChild { protected: ~ID3D11ComputeShader() = default; };
class ID3D11Asynchronous : public ID3D11DeviceChild { protected: ~ID3D11Asynchronous() = default; };
class ID3D11Query : public ID3D11Asynchronous
{
public:
    virtual void GetDesc(D3D11_QUERY_DESC* desc) = 0;
protected:
    ~ID3D11Query() = default;
};

class ID3D11DeviceContext : public ID3D11DeviceChild
{
public:
    virtual void IASetInputLayout(ID3D11InputLayout* layout) = 0;
    virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) = 0;
    virtual void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides, const UINT* offsets) = 0;
    virtual void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT instanceCount) = 0;
    virtual void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT instanceCount) = 0;
    virtual void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const* instances, UINT instanceCount) = 0;
    virtual void HSSetShader(ID3D11HullShader* shader, ID3D11ClassInstance* const* instances, UINT instanceCount) = 0;
    virtual void DSSetShader(ID3D11DomainShader* shader, ID3D11ClassInstance* const* instances, UINT instanceCount) = 0;
    virtual void CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const* instances, UINT instanceCount) = 0;
    virtual void VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void GSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void HSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void DSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void CSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void OMSetBlendState(ID3D11BlendState* state, const float blendFactor[4], UINT sampleMask) = 0;
    virtual void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) = 0;
    virtual void RSSetState(ID3D11RasterizerState* state) = 0;
    virtual void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) = 0;
    virtual void RSSetScissorRects(UINT count, const D3D11_RECT* rects) = 0;
    virtual void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) = 0;
    virtual void Draw(UINT vertexCount, UINT startVertex) = 0;
    virtual void DrawIndexed(UINT indexCount, UINT startIndex, int baseVertex) = 0;
    virtual void DrawInstanced(UINT vertexCount, UINT instanceCount, UINT startVertex, UINT startInstance) = 0;
    virtual void VSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void GSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void HSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void DSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void VSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void GSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void HSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void DSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void CSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void CSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
    // initialCounts null, or per view the counter an append or counter view starts from (-1:
    // keep it).
    virtual void CSSetUnorderedAccessViews(UINT startSlot, UINT count, ID3D11UnorderedAccessView* const* views,
                                           const UINT* initialCounts) = 0;
    virtual void Dispatch(UINT x, UINT y, UINT z) = 0;
    // What is bound, each object as one more reference (null for none).
    virtual void VSGetShader(ID3D11VertexShader** shader, ID3D11ClassInstance** instances, UINT* instanceCount) = 0;
    virtual void GSGetShader(ID3D11GeometryShader** shader, ID3D11ClassInstance** instances, UINT* instanceCount) = 0;
    virtual void PSGetShader(ID3D11PixelShader** shader, ID3D11ClassInstance** instances, UINT* instanceCount) = 0;
    virtual void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* topology) = 0;
    virtual void VSGetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView** views) = 0;
    virtual void OMGetDepthStencilState(ID3D11DepthStencilState** state, UINT* stencilRef) = 0;
    // Up to four buffers with the stream-output binding, each written from its offset; null unbinds.
    virtual void SOSetTargets(UINT count, ID3D11Buffer* const* buffers, const UINT* offsets) = 0;
    // Writes the view's hidden counter, 4 bytes, into the buffer at the offset (a multiple of 4).
    virtual void CopyStructureCount(ID3D11Buffer* destination, UINT offset, ID3D11UnorderedAccessView* source) = 0;
    // Also takes every random-write view off the pixel stage.
    virtual void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth) = 0;
    // The targets as OMSetRenderTargets, and the pixel stage's random-write views: every slot
    // cleared, then uavCount views from uavStart (not below count, at most slot 7).
    virtual void OMSetRenderTargetsAndUnorderedAccessViews(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth,
                                                           UINT uavStart, UINT uavCount, ID3D11UnorderedAccessView* const* uavs,
                                                           const UINT* initialCounts) = 0;
    // Fills the view's subresources with the colour in the view's format.
    virtual void ClearRenderTargetView(ID3D11RenderTargetView* view, const float color[4]) = 0;
    virtual void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, float depth, uint8_t stencil) = 0;
    // Both resources of one kind, size, level count, sample count and format family.
    virtual void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) = 0;
    // box null: the whole source subresource. A region outside either subresource, or formats of
    // different families or sample counts, copies nothing.
    virtual void CopySubresourceRegion(ID3D11Resource* destination, UINT destinationSubresource, UINT x, UINT y, UINT z,
                                       ID3D11Resource* source, UINT sourceSubresource, const D3D11_BOX* box) = 0;
    virtual void UpdateSubresource(ID3D11Resource* destination, UINT subresource, const D3D11_BOX* box, const void* data,
                                   UINT rowPitch, UINT depthPitch) = 0;
    // Averages the samples of a multisampled subresource into a single-sampled one of the size.
    virtual void ResolveSubresource(ID3D11Resource* destination, UINT destinationSubresource, ID3D11Resource* source,
                                    UINT sourceSubresource, DXGI_FORMAT format) = 0;
    // Fills the view's lower levels from its most detailed one, each a 2 x 2 box filter of the one above.
    virtual void GenerateMips(ID3D11ShaderResourceView* view) = 0;
    // E_INVALIDARG for a map type the resource's usage and CPU access forbid.
    virtual HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags, D3D11_MAPPED_SUBRESOURCE* mapped) = 0;
    virtual void Unmap(ID3D11Resource* resource, UINT subresource) = 0;
    virtual void ClearState() = 0;
    virtual void Flush() = 0;
    // Queries: End marks the point an event query waits for; GetData answers S_FALSE while the
    // query is not ready (without D3D11_ASYNC_GETDATA_DONOTFLUSH each call flushes first) and
    // DXGI_ERROR_INVALID_CALL for a query never ended. An event query writes a BOOL, a timestamp
    // query the 64-bit GPU tick at its End, a disjoint query D3D11_QUERY_DATA_TIMESTAMP_DISJOINT.
    virtual void Begin(ID3D11Asynchronous* query) = 0;
    virtual void End(ID3D11Asynchronous* query) = 0;
    virtual HRESULT GetData(ID3D11Asynchronous* query, void* data, UINT size, UINT flags) = 0;
protected:
    ~ID3D11DeviceContext() = default;
};
class ID3D11DeviceContext1 : public ID3D11DeviceContext { protected: ~ID3D11DeviceContext1() = default; };
// Tiled resources: a tiled texture's tiles (64 KiB each) map into the tiles of one tile-pool
// buffer (D3D11_RESOURCE_MISC_TILE_POOL, a multiple of 64 KiB) at a time.
const UINT D3D11_TILE_BYTES = 0x10000;
struct D3D11_TILED_RESOURCE_COORDINATE
{
    UINT X, Y, Z;       // in tiles
    UINT Subresource;
};
struct D3D11_TILE_REGION_SIZE
{
    UINT NumTiles;
    BOOL bUseBox;       // TRUE: the Width x Height x Depth tiles of the coordinate's subresource; else NumTiles in resource order
    UINT Width;
    uint16_t Height;
    uint16_t Depth;
};
struct D3D11_TILE_SHAPE
{
    UINT WidthInTexels, HeightInTexels, DepthInTexels;
};
// The levels smaller than a tile in either direction share the last tiles of the resource.
struct D3D11_PACKED_MIP_DESC
{
    uint8_t NumStandardMips;
    uint8_t NumPackedMips;
    UINT NumTilesForPackedMips;
    UINT StartTileIndexInOverallResource;
};
struct D3D11_SUBRESOURCE_TILING
{
    UINT WidthInTiles;
    uint16_t HeightInTiles;
    uint16_t DepthInTiles;
    UINT StartTileIndexInOverallResource;
};
enum D3D11_TILE_RANGE_FLAG : int
{
    D3D11_TILE_RANGE_NULL = 0x1, D3D11_TILE_RANGE_SKIP = 0x2, D3D11_TILE_RANGE_REUSE_SINGLE_TILE = 0x4,
};
enum D3D11_TILE_MAPPING_FLAG : int { D3D11_TILE_MAPPING_NO_OVERWRITE = 0x1 };

class ID3D11DeviceContext2 : public ID3D11DeviceContext1
{
public:
    // Maps the tiles of the regions, in order, to the ranges of the pool, in order: a range maps
    // its count of tiles to consecutive pool tiles from its offset, or (REUSE_SINGLE_TILE) all to
    // the one at its offset, or (NULL) unmaps them, or (SKIP) leaves them. rangeTileCounts null:
    // one range for all the tiles. The pool may be null only when no range maps a tile; a
    // resource maps into one pool at a time. E_INVALIDARG (and nothing changed) for tiles or pool
    // tiles out of range, or counts that do not add up.
    virtual HRESULT UpdateTileMappings(ID3D11Resource* tiledResource, UINT regionCount, const D3D11_TILED_RESOURCE_COORDINATE* coordinates,
                                       const D3D11_TILE_REGION_SIZE* sizes, ID3D11Buffer* tilePool, UINT rangeCount, const UINT* rangeFlags,
                                       const UINT* tilePoolStartOffsets, const UINT* rangeTileCounts, UINT flags) = 0;
    // Writes 64 KiB of data for each tile of the region (of the standard levels) into the pool
    // tile it maps to; writes to unmapped tiles are dropped.
    virtual void UpdateTiles(ID3D11Resource* tiledResource, const D3D11_TILED_RESOURCE_COORDINATE* coordinate, const D3D11_TILE_REGION_SIZE* size,
                             const void* data, UINT flags) = 0;
    // Grows a tile pool to the size (a multiple of 64 KiB), keeping its tiles.
    virtual HRESULT ResizeTilePool(ID3D11Buffer* tilePool, uint64_t size) = 0;
protected:
    ~ID3D11DeviceContext2() = default;
};

class ID3D11Device : public IUnknown
{
public:
    virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Buffer** buffer) = 0;
    // Textures hold their bytes in memory, every subresource tightly packed (block formats by
    // rows of 4 x 4 blocks); initialData gives one entry per subresource.
    virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Texture2D** texture) = 0;
    virtual HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Texture3D** texture) = 0;
    // desc null: the whole resource in its own format. A view format must be the resource's, or
    // of its family when the resource is TYPELESS; the resource must have the view's bind flag.
    virtual HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                             ID3D11ShaderResourceView** view) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                           ID3D11RenderTargetView** view) = 0;
    virtual HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                           ID3D11DepthStencilView** view) = 0;
    // Buffers only, with the unordered-access bind flag (feature level 11.0); the elements must
    // lie inside the buffer and the format and flags suit its kind.
    virtual HRESULT CreateUnorderedAccessView(ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                              ID3D11UnorderedAccessView** view) = 0;
    // Equal descriptions give the same object, as another reference.
    virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) = 0;
    // Checks the elements against the input signature of the bytecode ("ISGN" or "ISG1").
    virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode, size_t length,
                                      ID3D11InputLayout** layout) = 0;
    virtual HRESULT CreateVertexShader(const void* bytecode, size_t length, ID3D11ClassLinkage* linkage, ID3D11VertexShader** shader) = 0;
    virtual HRESULT CreateGeometryShader(const void* bytecode, size_t length, ID3D11ClassLinkage* linkage, ID3D11GeometryShader** shader) = 0;
    // From vertex or geometry bytecode (level 10.0): every entry must name an output of the
    // program's "OSGN" signature whose mask holds the components, in stream 0, slots 0 to 3; a
    // slot's stride holds its entries. The rasterised stream is 0, or none from level 11.0.
    virtual HRESULT CreateGeometryShaderWithStreamOutput(const void* bytecode, size_t length, const D3D11_SO_DECLARATION_ENTRY* entries,
                                                         UINT entryCount, const UINT* strides, UINT strideCount, UINT rasterizedStream,
                                                         ID3D11ClassLinkage* linkage, ID3D11GeometryShader** shader) = 0;
    virtual HRESULT CreatePixelShader(const void* bytecode, size_t length, ID3D11ClassLinkage* linkage, ID3D11PixelShader** shader) = 0;
    virtual HRESULT CreateHullShader(const void* bytecode, size_t length, ID3D11ClassLinkage* linkage, ID3D11HullShader** shader) = 0;
    virtual HRESULT CreateDomainShader(const void* bytecode, size_t length, ID3D11ClassLinkage* linkage, ID3D11DomainShader** shader) = 0;
    virtual HRESULT CreateComputeShader(const void* bytecode, size_t length, ID3D11ClassLinkage* linkage, ID3D11ComputeShader** shader) = 0;
    // Equal descriptions give the same object, as another reference.
    virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) = 0;
    virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) = 0;
    virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) = 0;
    virtual HRESULT CreateQuery(const D3D11_QUERY_DESC* desc, ID3D11Query** query) = 0;
    virtual HRESULT CheckFormatSupport(DXGI_FORMAT format, UINT* support) = 0;
    virtual HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT sampleCount, UINT* qualityLevels) = 0;
    virtual HRESULT CheckFeatureSupport(D3D11_FEATURE feature, void* data, UINT size) = 0;
    virtual HRESULT GetPrivateData(REFGUID tag, UINT* size, void* data) = 0;
    virtual HRESULT SetPrivateData(REFGUID tag, UINT size, const void* data) = 0;
    virtual D3D_FEATURE_LEVEL GetFeatureLevel() = 0;
    virtual UINT GetCreationFlags() = 0;
    virtual void GetImmediateContext(ID3D11DeviceContext** context) = 0;
protected:
    ~ID3D11Device() = default;
};
class ID3D11Device1 : public ID3D11Device
{
public:
    virtual HRESULT CreateBlendState1(const D3D11_BLEND_DESC1* desc, ID3D11BlendState1** state) = 0;
protected:
    ~ID3D11Device1() = default;
};
class ID3D11Device2 : public ID3D11Device1
{
public:
    // How a tiled 2D texture is cut into tiles: all zero for any other resource. Each output may be null.
    virtual void GetResourceTiling(ID3D11Resource* tiledResource, UINT* tileCount, D3D11_PACKED_MIP_DESC* packedMips, D3D11_TILE_SHAPE* standardShape,
                                   UINT* subresourceTilingCount, UINT firstSubresourceTiling, D3D11_SUBRESOURCE_TILING* subresourceTilings) = 0;
protected:
    ~ID3D11Device2() = default;
};

extern const IID IID_ID3D11Device;
extern const IID IID_ID3D11Device1;
extern const IID IID_ID3D11Device2;
extern const IID IID_ID3D11DeviceContext;
extern const IID IID_ID3D11DeviceContext1;
extern const IID IID_ID3D11DeviceContext2;
extern const IID IID_ID3D11DeviceChild;
extern const IID IID_ID3D11Texture2D;

typedef HRESULT (*PFN_D3D11_CREATE_DEVICE)(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                                           const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                                           ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** context);
// An adapter wants the unknown driver type; no adapter, the hardware (the machine's first
// adapter) or the WARP type. The first listed level the adapter reaches is taken;
// DXGI_ERROR_UNSUPPORTED when it reaches none or its driver refuses.
HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                          const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** context);
