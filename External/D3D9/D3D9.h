#pragma once

// The Direct3D 9 interfaces of the software runtime: the factory object, adapters with their
// formats, modes and capabilities, and the device with its surfaces and programs. Surfaces are
// byte arrays with real pitches; clears, locks, stretch copies and read-backs act on those bytes.
// Programs are checked token streams; draws with them are recorded, not rasterised. What the
// simulated adapters report, and when a device is lost, comes from SoftwareD3D9Machine.h.

#include "External/DXGI/ComBase.h"

#include <cstdint>

typedef DWORD D3DCOLOR;

inline constexpr DWORD MakeD3DFourCC(char a, char b, char c, char d)
{
    return static_cast<DWORD>(static_cast<uint8_t>(a)) | (static_cast<DWORD>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<DWORD>(static_cast<uint8_t>(c)) << 16) | (static_cast<DWORD>(static_cast<uint8_t>(d)) << 24);
}

enum D3DFORMAT : DWORD
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_L16 = 81,
    D3DFMT_INDEX16 = 101,
    D3DFMT_R16F = 111,
    D3DFMT_G16R16F = 112,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    D3DFMT_DXT1 = MakeD3DFourCC('D', 'X', 'T', '1'),
    D3DFMT_DXT3 = MakeD3DFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT5 = MakeD3DFourCC('D', 'X', 'T', '5'),
    D3DFMT_G8R8_G8B8 = MakeD3DFourCC('G', 'R', 'G', 'B'),
};
// Driver format extensions: depth textures, the colourless target, the depth resolve.
const D3DFORMAT kD3DFormatINTZ = static_cast<D3DFORMAT>(MakeD3DFourCC('I', 'N', 'T', 'Z'));
const D3DFORMAT kD3DFormatDF16 = static_cast<D3DFORMAT>(MakeD3DFourCC('D', 'F', '1', '6'));
const D3DFORMAT kD3DFormatNULL = static_cast<D3DFORMAT>(MakeD3DFourCC('N', 'U', 'L', 'L'));
const D3DFORMAT kD3DFormatRESZ = static_cast<D3DFORMAT>(MakeD3DFourCC('R', 'E', 'S', 'Z'));

const HRESULT D3D_OK = 0;
const HRESULT D3DOK_NOAUTOGEN = 0x0876086F;
const HRESULT D3DERR_WRONGTEXTUREFORMAT = static_cast<HRESULT>(0x88760818u);
const HRESULT D3DERR_DRIVERINTERNALERROR = static_cast<HRESULT>(0x88760827u);
const HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
const HRESULT D3DERR_MOREDATA = static_cast<HRESULT>(0x88760867u);
const HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
const HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
const HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
const HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
const HRESULT D3DERR_INVALIDDEVICE = static_cast<HRESULT>(0x8876086Bu);
const HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
const HRESULT D3DERR_DRIVERINVALIDCALL = static_cast<HRESULT>(0x8876086Du);
const HRESULT D3DERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);

const UINT D3D_SDK_VERSION = 32;
const UINT D3DADAPTER_DEFAULT = 0;

enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3, D3DDEVTYPE_NULLREF = 4 };
enum D3DRESOURCETYPE : DWORD
{
    D3DRTYPE_SURFACE = 1, D3DRTYPE_VOLUME = 2, D3DRTYPE_TEXTURE = 3, D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5, D3DRTYPE_VERTEXBUFFER = 6, D3DRTYPE_INDEXBUFFER = 7
};
enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };
enum D3DMULTISAMPLE_TYPE : DWORD { D3DMULTISAMPLE_NONE = 0, D3DMULTISAMPLE_NONMASKABLE = 1 };  // 2-16: that many samples
enum D3DSWAPEFFECT : DWORD { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
enum D3DTEXTUREFILTERTYPE : DWORD { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2, D3DTEXF_ANISOTROPIC = 3 };
enum D3DBACKBUFFER_TYPE : DWORD { D3DBACKBUFFER_TYPE_MONO = 0 };

// Usages of resources and of the format checks.
const DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
const DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
const DWORD D3DUSAGE_WRITEONLY = 0x00000008;
const DWORD D3DUSAGE_DYNAMIC = 0x00000200;
const DWORD D3DUSAGE_AUTOGENMIPMAP = 0x00000400;
const DWORD D3DUSAGE_QUERY_SRGBREAD = 0x00010000;
const DWORD D3DUSAGE_QUERY_SRGBWRITE = 0x00040000;
const DWORD D3DUSAGE_QUERY_VERTEXTEXTURE = 0x00100000;

const DWORD D3DCLEAR_TARGET = 0x1;
const DWORD D3DCLEAR_ZBUFFER = 0x2;
const DWORD D3DCLEAR_STENCIL = 0x4;

const DWORD D3DLOCK_READONLY = 0x10;
const DWORD D3DLOCK_DISCARD = 0x2000;
const DWORD D3DLOCK_NOOVERWRITE = 0x1000;

const DWORD D3DCREATE_FPU_PRESERVE = 0x2;
const DWORD D3DCREATE_MULTITHREADED = 0x4;
const DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
const DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

const UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
const UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
const UINT D3DPRESENT_INTERVAL_TWO = 0x00000002;
const UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// Capability bits the back end reads.
const DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
const DWORD D3DPMISCCAPS_COLORWRITEENABLE = 0x00000080;
const DWORD D3DPMISCCAPS_BLENDOP = 0x00000800;
const DWORD D3DPMISCCAPS_INDEPENDENTWRITEMASKS = 0x00004000;
const DWORD D3DPMISCCAPS_SEPARATEALPHABLEND = 0x00020000;
const DWORD D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS = 0x00040000;
const DWORD D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING = 0x00080000;
const DWORD D3DPRASTERCAPS_MIPMAPLODBIAS = 0x00002000;
const DWORD D3DPRASTERCAPS_ANISOTROPY = 0x00020000;
const DWORD D3DPRASTERCAPS_SCISSORTEST = 0x01000000;
const DWORD D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS = 0x02000000;
const DWORD D3DPRASTERCAPS_DEPTHBIAS = 0x04000000;
const DWORD D3DPBLENDCAPS_SRCCOLOR = 0x00000004;
const DWORD D3DPBLENDCAPS_DESTCOLOR = 0x00000040;
const DWORD D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x04000000;
const DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
const DWORD D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100;
const DWORD D3DPTEXTURECAPS_MIPMAP = 0x00004000;
const DWORD D3DPTEXTURECAPS_VOLUMEMAP = 0x00002000;
const DWORD D3DPTEXTURECAPS_MIPVOLUMEMAP = 0x00008000;
const DWORD D3DPTEXTURECAPS_MIPCUBEMAP = 0x00010000;
const DWORD D3DCAPS2_CANAUTOGENMIPMAP = 0x40000000;
const DWORD D3DSTENCILCAPS_TWOSIDED = 0x00000100;
const DWORD D3DDTCAPS_FLOAT16_2 = 0x00000100;
const DWORD D3DDTCAPS_FLOAT16_4 = 0x00000200;

inline constexpr DWORD D3DShaderVersion(int major, int minor)
{
    return 0xFFFF0000u | (static_cast<DWORD>(major) << 8) | static_cast<DWORD>(minor);
}
// Vertex shader versions carry 0xFFFE in the high word; the version compares by the low word.
inline constexpr DWORD D3DVertexShaderVersion(int major, int minor)
{
    return 0xFFFE0000u | (static_cast<DWORD>(major) << 8) | static_cast<DWORD>(minor);
}

// The render states of the runtime (their numbers are the ones shader-era drivers use).
enum D3DRENDERSTATETYPE : DWORD
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    D3DRS_SRGBWRITEENABLE = 194,
    D3DRS_DEPTHBIAS = 195,
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};
const DWORD kD3DRenderStateCount = 210;
const DWORD D3DFILL_WIREFRAME = 2;
const DWORD D3DFILL_SOLID = 3;

enum D3DPRIMITIVETYPE : DWORD
{
    D3DPT_POINTLIST = 1, D3DPT_LINELIST = 2, D3DPT_LINESTRIP = 3, D3DPT_TRIANGLELIST = 4, D3DPT_TRIANGLESTRIP = 5
};
enum D3DQUERYTYPE : DWORD { D3DQUERYTYPE_EVENT = 8, D3DQUERYTYPE_TIMESTAMP = 10, D3DQUERYTYPE_TIMESTAMPFREQ = 16 };
const DWORD D3DISSUE_END = 1;
const DWORD D3DGETDATA_FLUSH = 1;

enum D3DBLEND : DWORD
{
    D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCCOLOR = 3, D3DBLEND_INVSRCCOLOR = 4, D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6, D3DBLEND_DESTALPHA = 7, D3DBLEND_INVDESTALPHA = 8, D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10, D3DBLEND_SRCALPHASAT = 11
};
enum D3DBLENDOP : DWORD
{
    D3DBLENDOP_ADD = 1, D3DBLENDOP_SUBTRACT = 2, D3DBLENDOP_REVSUBTRACT = 3, D3DBLENDOP_MIN = 4, D3DBLENDOP_MAX = 5
};
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

struct D3DDISPLAYMODE
{
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DADAPTER_IDENTIFIER9
{
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    struct { DWORD LowPart; LONG HighPart; } DriverVersion;   // product.version in HighPart, sub.build in LowPart
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
};

// The capabilities a device reports (the fields this runtime models).
struct D3DCAPS9
{
    D3DDEVTYPE DeviceType;
    UINT  AdapterOrdinal;
    DWORD Caps2;
    DWORD PresentationIntervals;
    DWORD DevCaps;
    DWORD PrimitiveMiscCaps;
    DWORD RasterCaps;
    DWORD SrcBlendCaps;
    DWORD DestBlendCaps;
    DWORD TextureCaps;
    DWORD TextureFilterCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxAnisotropy;
    DWORD StencilCaps;
    DWORD MaxSimultaneousTextures;
    DWORD VertexShaderVersion;
    DWORD PixelShaderVersion;
    DWORD NumSimultaneousRTs;
    DWORD DeclTypes;
};

struct D3DPRESENT_PARAMETERS
{
    UINT                BackBufferWidth;
    UINT                BackBufferHeight;
    D3DFORMAT           BackBufferFormat;
    UINT                BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD               MultiSampleQuality;
    D3DSWAPEFFECT       SwapEffect;
    HWND                hDeviceWindow;
    BOOL                Windowed;
    BOOL                EnableAutoDepthStencil;
    D3DFORMAT           AutoDepthStencilFormat;
    DWORD               Flags;
    UINT                FullScreen_RefreshRateInHz;
    UINT                PresentationInterval;
};

struct D3DSURFACE_DESC
{
    D3DFORMAT           Format;
    D3DRESOURCETYPE     Type;
    DWORD               Usage;
    D3DPOOL             Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD               MultiSampleQuality;
    UINT                Width;
    UINT                Height;
};

struct D3DLOCKED_RECT
{
    INT_PTR Pitch;
    void*   pBits;
};

struct D3DRECT
{
    LONG x1, y1, x2, y2;
};

struct D3DVIEWPORT9
{
    DWORD X, Y, Width, Height;
    float MinZ, MaxZ;
};

struct D3DVERTEXBUFFER_DESC
{
    D3DFORMAT       Format;
    D3DRESOURCETYPE Type;
    DWORD           Usage;
    D3DPOOL         Pool;
    UINT            Size;
    DWORD           FVF;
};

struct D3DINDEXBUFFER_DESC
{
    D3DFORMAT       Format;
    D3DRESOURCETYPE Type;
    DWORD           Usage;
    D3DPOOL         Pool;
    UINT            Size;
};

enum D3DDECLTYPE : BYTE
{
    D3DDECLTYPE_FLOAT1 = 0, D3DDECLTYPE_FLOAT2 = 1, D3DDECLTYPE_FLOAT3 = 2, D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4, D3DDECLTYPE_FLOAT16_2 = 15, D3DDECLTYPE_FLOAT16_4 = 16, D3DDECLTYPE_UNUSED = 17
};
enum D3DDECLUSAGE : BYTE
{
    D3DDECLUSAGE_POSITION = 0, D3DDECLUSAGE_NORMAL = 3, D3DDECLUSAGE_TEXCOORD = 5, D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_COLOR = 10
};
const BYTE D3DDECLMETHOD_DEFAULT = 0;

struct D3DVERTEXELEMENT9
{
    WORD Stream;     // 0xFF ends the list
    WORD Offset;
    BYTE Type;
    BYTE Method;
    BYTE Usage;
    BYTE UsageIndex;
};
const D3DVERTEXELEMENT9 D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
const UINT kD3D9MaxVertexElements = 64;   // besides the end marker

struct Win32Monitor;
typedef Win32Monitor* HMONITOR;     // the window layer's monitor handle

class IDirect3DDevice9;

// A two-dimensional image: a render target, a depth-stencil surface, a system-memory surface or
// a back buffer.
class IDirect3DSurface9 : public IUnknown
{
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // rect null: the whole surface. Depth-stencil and multisampled surfaces refuse locks.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
protected:
    ~IDirect3DSurface9() = default;
};

// A 2D texture: a chain of levels, each a surface of half the size before (at least 1).
class IDirect3DTexture9 : public IUnknown
{
public:
    virtual DWORD   GetLevelCount() = 0;
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
protected:
    ~IDirect3DTexture9() = default;
};

struct D3DBOX
{
    UINT Left, Top, Right, Bottom, Front, Back;
};

struct D3DLOCKED_BOX
{
    INT_PTR RowPitch;
    INT_PTR SlicePitch;
    void*   pBits;
};

struct D3DVOLUME_DESC
{
    D3DFORMAT       Format;
    D3DRESOURCETYPE Type;
    DWORD           Usage;
    D3DPOOL         Pool;
    UINT            Width;
    UINT            Height;
    UINT            Depth;
};

// A volume texture: a chain of levels, each half the width, height and depth before (at least 1).
class IDirect3DVolumeTexture9 : public IUnknown
{
public:
    virtual DWORD   GetLevelCount() = 0;
    virtual HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) = 0;
    // box null: the whole level.
    virtual HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) = 0;
    virtual HRESULT UnlockBox(UINT level) = 0;
protected:
    ~IDirect3DVolumeTexture9() = default;
};

enum D3DCUBEMAP_FACES : DWORD
{
    D3DCUBEMAP_FACE_POSITIVE_X = 0, D3DCUBEMAP_FACE_NEGATIVE_X = 1, D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3, D3DCUBEMAP_FACE_POSITIVE_Z = 4, D3DCUBEMAP_FACE_NEGATIVE_Z = 5
};

// A cube texture: six faces, each a chain of square levels like a 2D texture's.
class IDirect3DCubeTexture9 : public IUnknown
{
public:
    virtual DWORD   GetLevelCount() = 0;
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) = 0;
protected:
    ~IDirect3DCubeTexture9() = default;
};

class IDirect3DVertexDeclaration9 : public IUnknown
{
public:
    // count in: room in elements (null: ask); out: the elements with the end marker.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) = 0;
protected:
    ~IDirect3DVertexDeclaration9() = default;
};

// A vertex or index buffer. Lock with offset and size 0 maps the whole buffer; DISCARD and
// NOOVERWRITE are for dynamic buffers only.
class IDirect3DVertexBuffer9 : public IUnknown
{
public:
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
protected:
    ~IDirect3DVertexBuffer9() = default;
};

class IDirect3DIndexBuffer9 : public IUnknown
{
public:
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
protected:
    ~IDirect3DIndexBuffer9() = default;
};

// A GPU query. An event query reads as done (GetData S_OK) once the commands before its end are;
// until then GetData answers S_FALSE. A timestamp query reads the 64-bit GPU clock at its end, a
// frequency query the clock's ticks a second.
class IDirect3DQuery9 : public IUnknown
{
public:
    virtual D3DQUERYTYPE GetType() = 0;
    virtual HRESULT Issue(DWORD flags) = 0;
    virtual HRESULT GetData(void* data, DWORD size, DWORD flags) = 0;
protected:
    ~IDirect3DQuery9() = default;
};

// A swap chain beside the device's own, for another window; its back buffer is a render target
// of the default pool, so a reset needs it released first.
class IDirect3DSwapChain9 : public IUnknown
{
public:
    virtual HRESULT Present(const RECT* source, const RECT* dest, HWND destWindowOverride, const void* dirtyRegion,
                            DWORD flags) = 0;
    virtual HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;
    virtual HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) = 0;
protected:
    ~IDirect3DSwapChain9() = default;
};

// A program object made from validated bytecode; GetFunction hands the tokens back (data null:
// the size in bytes only).
class IDirect3DVertexShader9 : public IUnknown
{
public:
    virtual HRESULT GetFunction(void* data, UINT* size) = 0;
protected:
    ~IDirect3DVertexShader9() = default;
};

class IDirect3DPixelShader9 : public IUnknown
{
public:
    virtual HRESULT GetFunction(void* data, UINT* size) = 0;
protected:
    ~IDirect3DPixelShader9() = default;
};

enum D3DSAMPLERSTATETYPE : DWORD
{
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MIPMAPLODBIAS = 8,
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11,
};
const DWORD kD3DSamplerStateCount = 12;
// Pixel samplers are 0 to 15; the vertex texture samplers follow at 257.
const DWORD kD3DPixelSamplerCount = 16;
const DWORD D3DVERTEXTEXTURESAMPLER0 = 257;
const DWORD kD3DVertexSamplerCount = 4;

class IDirect3D9 : public IUnknown
{
public:
    virtual UINT     GetAdapterCount() = 0;
    virtual HRESULT  GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual UINT     GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    virtual HRESULT  EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) = 0;
    virtual HRESULT  GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT  CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                     BOOL windowed) = 0;
    virtual HRESULT  CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                       D3DRESOURCETYPE resourceType, D3DFORMAT format) = 0;
    virtual HRESULT  CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                                D3DMULTISAMPLE_TYPE samples, DWORD* qualityLevels) = 0;
    virtual HRESULT  CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                            D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT  GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    virtual HMONITOR GetAdapterMonitor(UINT adapter) = 0;
    virtual HRESULT  CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                  D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;
protected:
    ~IDirect3D9() = default;
};

class IDirect3DDevice9 : public IUnknown
{
public:
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
    virtual HRESULT Present(const RECT* source, const RECT* dest, HWND destWindowOverride, const void* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;

    virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                       DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                              DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                              HANDLE* shared) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, HANDLE* shared) = 0;
    virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    // Copies between render-target surfaces of one format, scaled with point or linear filtering.
    virtual HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                const RECT* destRect, D3DTEXTUREFILTERTYPE filter) = 0;
    // Copies a single-sample render target into a system-memory surface of its size and format.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) = 0;
    // Clears the bound colour target 0 and the bound depth-stencil surface, within the viewport
    // (and within the rectangles when rectCount is not 0).
    virtual HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;

    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetVertexShaderConstantF(UINT first, const float* values, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT first, const float* values, UINT count) = 0;
    // Integer and boolean registers, 16 of each per stage.
    virtual HRESULT SetVertexShaderConstantI(UINT first, const int* values, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantI(UINT first, const int* values, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantB(UINT first, const BOOL* values, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantB(UINT first, const BOOL* values, UINT count) = 0;
    // The program is checked before it is made: its version token names the stage and a model
    // (2.0 or 3.0) the adapter runs, every instruction lies within byteSize, and the end token
    // closes it. Anything else is D3DERR_INVALIDCALL.
    virtual HRESULT CreateVertexShader(const DWORD* function, UINT byteSize, IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* function, UINT byteSize, IDirect3DPixelShader9** shader) = 0;
    // null unbinds.
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    // texture: a 2D, cube or volume texture of this device, or null to unbind the sampler.
    virtual HRESULT SetTexture(DWORD sampler, IUnknown* texture) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;

    // levels 0: the full chain down to 1x1. Formats the runtime keeps no bytes for are refused;
    // depth formats only as one-level depth-stencil textures the adapter takes, in the default pool.
    // DXT1, DXT3 and DXT5 keep their 4x4 blocks: a lock covers whole blocks and its pitch is the
    // bytes of a row of blocks.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, HANDLE* shared) = 0;
    // The faces' levels as CreateTexture makes a square texture's (render targets too); never a
    // depth target.
    virtual HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, HANDLE* shared) = 0;
    // Formats of whole pixels only (no blocks, no depth), never a target; levels 0: the full chain.
    virtual HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* shared) = 0;
    // elements end with D3DDECL_END within kD3D9MaxVertexElements + 1 entries.
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** out) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE* shared) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, HANDLE* shared) = 0;

    virtual HRESULT SetScissorRect(const RECT* rect) = 0;
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    // Draws need a declaration and, for every stream it reads, a bound buffer holding the
    // vertices drawn; indexed draws read 16-bit indices inside the bound index buffer.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT minIndex, UINT vertexCount,
                                         UINT startIndex, UINT primitiveCount) = 0;
    // Windowed swap chains only, with no automatic depth surface.
    virtual HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain) = 0;
    // query null asks whether the type is supported: event queries always, timestamp and
    // timestamp-frequency queries where the machine has them.
    virtual HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) = 0;
protected:
    ~IDirect3DDevice9() = default;
};

// The runtime's entry point; null for any SDK version other than D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// Profile events around GPU work, nested: BeginEvent returns the depth after it, EndEvent the
// depth after it (-1 with none open). Names are UTF-16 with a terminator.
int  D3DPERF_BeginEvent(D3DCOLOR color, const char16_t* name);
int  D3DPERF_EndEvent();
void D3DPERF_SetMarker(D3DCOLOR color, const char16_t* name);
