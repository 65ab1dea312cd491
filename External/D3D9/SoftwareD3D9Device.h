/*
 * Declares a software implementation of the Direct3D 9 device interface that keeps the bound
 * state, checks calls against it and records what it accepted. Binding calls store counted
 * pointers, offsets and strides. A draw then tests that stored state as a whole and updates the
 * record. What must also be reachable by objects the device hands out, such as the GPU clock the
 * queries read, sits in a separately owned shared block and not in the device. Drawing is accepted
 * only between BeginScene and EndScene.
 */
#pragma once

// The software Direct3D 9 device: one implicit swap chain whose back buffer and automatic
// depth-stencil surface are byte surfaces, the bound targets, the render states, and a loss
// script from the machine.

#include "External/D3D9/SoftwareD3D9Machine.h"
#include "External/D3D9/SoftwareD3D9Objects.h"
#include "External/D3D9/SoftwareD3D9Record.h"

// Bound buffers, declarations and shaders are raw interface pointers, so whoever adds a binding
// must take a reference when storing it and give it back when replacing it.
class SoftwareD3D9Device final : public SoftwareD3D9Object<IDirect3DDevice9>
{
public:
    // params must already be validated by the factory (CreateSwapChainSurfaces succeeds).
    SoftwareD3D9Device(const SoftwareD3D9Machine& machine, const D3DDISPLAYMODE& desktop, UINT adapter,
                       D3DDEVTYPE type, DWORD behaviorFlags);
    // Makes the back buffer and the automatic depth surface of the parameters; false when they
    // are not valid (nothing changes then).
    bool CreateSwapChainSurfaces(D3DPRESENT_PARAMETERS& params);

    HRESULT TestCooperativeLevel() override;
    // The tests rely on this dropping the device's own bindings: a default-pool vertex buffer
    // whose last reference is a stream binding must not keep the reset from succeeding, and the
    // default-pool count must read 0 afterwards.
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND destWindowOverride, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD quality,
                               BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
    // An accepted clear also moves the GPU clock, so it shows up in the difference between two
    // timestamp queries.
    HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetVertexShaderConstantF(UINT first, const float* values, UINT count) override;
    HRESULT SetPixelShaderConstantF(UINT first, const float* values, UINT count) override;
    HRESULT SetVertexShaderConstantI(UINT first, const int* values, UINT count) override;
    HRESULT SetPixelShaderConstantI(UINT first, const int* values, UINT count) override;
    HRESULT SetVertexShaderConstantB(UINT first, const BOOL* values, UINT count) override;
    HRESULT SetPixelShaderConstantB(UINT first, const BOOL* values, UINT count) override;
    HRESULT CreateVertexShader(const DWORD* function, UINT byteSize, IDirect3DVertexShader9** shader) override;
    HRESULT CreatePixelShader(const DWORD* function, UINT byteSize, IDirect3DPixelShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetTexture(DWORD sampler, IUnknown* texture) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DVolumeTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** out) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* shared) override;

    HRESULT SetScissorRect(const RECT* rect) override;
    // Offset and stride are stored as given and are not compared with the buffer size here. That
    // test waits for the draw, when the declaration and the vertex range are known too.
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount) override;
    // A null query pointer asks only whether the type is supported.
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain) override;

    // Draws write this record directly. Queries hold no pointer to the device, so they count
    // issued events in m_Shared.
    const SoftwareD3D9DeviceRecord& Record();
    int DefaultPoolResourceCount() const { return m_Shared->defaultPoolResources; }

private:
    // Private, so outside code can neither delete a device nor put one on the stack. Its life ends
    // through its reference count.
    ~SoftwareD3D9Device() override;
    void ReleaseBindings();
    void BindTarget0(SoftwareD3D9Surface* surface);
    bool AdapterTakesDepthTexture(D3DFORMAT format) const;
    // The checked level chain of a texture (count 0: the full chain); INVALIDCALL when the
    // arguments do not make one.
    HRESULT MakeLevels(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                       std::vector<SoftwareD3D9Surface*>& surfaces);
    // Whether every stream the declaration reads holds vertices first .. first + count - 1.
    bool StreamsHold(UINT first, UINT count) const;
    // Both draw calls pass the outcome of their checks here, so accepted and rejected draws are
    // counted in one place and by the same rules.
    HRESULT RecordDraw(bool valid, D3DPRIMITIVETYPE type, UINT primitiveCount);
    // Lets go of the bound shaders and sampler textures.
    void ReleaseShaderBindings();
    // The slot of a sampler number (pixel 0-15, then the vertex samplers); -1 for others.
    static int SamplerSlot(DWORD sampler);

    // kMaxStreams is the bound SetStreamSource tests before it indexes m_Streams, so the two must
    // change together.
    enum { kMaxTargets = 4, kConstantRegisters = 256, kMaxStreams = 16, kIntBoolRegisters = 16,
           // Pixel samplers come first and vertex samplers follow, so slot 0 is pixel sampler 0,
           // the one RecordDraw looks at.
           kSamplerSlots = kD3DPixelSamplerCount + kD3DVertexSamplerCount };

    // One vertex stream binding, kept as the caller set it and read again at each draw by
    // StreamsHold.
    struct Stream
    {
        // A counted reference. Null means nothing is bound, and a draw whose declaration reads
        // this stream is then rejected.
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT offset = 0;
        // Bytes from one vertex to the next: with offset 0 and stride 12, vertex 5 starts at byte
        // 60. A stride of 0 makes every vertex read the same bytes.
        UINT stride = 0;
    };

    // A copy, so changing the caller's machine after the device is made has no effect on it.
    SoftwareD3D9Machine m_Machine;
    D3DDISPLAYMODE m_Desktop;
    // Shared ownership lets a query outlive the device: each query keeps its own shared_ptr and
    // can still be issued and read after the device is gone.
    std::shared_ptr<SoftwareD3D9DeviceShared> m_Shared;
    SoftwareD3D9Surface* m_BackBuffer = nullptr;
    SoftwareD3D9Surface* m_AutoDepth = nullptr;
    SoftwareD3D9Surface* m_Targets[kMaxTargets] = {};
    SoftwareD3D9Surface* m_Depth = nullptr;
    D3DVIEWPORT9 m_Viewport = {};
    Stream m_Streams[kMaxStreams];
    // Holds a reference taken by SetIndices. Null makes indexed draws fail but does not matter to
    // DrawPrimitive.
    IDirect3DIndexBuffer9* m_Indices = nullptr;
    IDirect3DVertexDeclaration9* m_Declaration = nullptr;
    DWORD m_RenderStates[kD3DRenderStateCount] = {};
    // Four floats for each register, so 256 registers take 1024 floats.
    float m_VertexConstants[kConstantRegisters * 4] = {};
    float m_PixelConstants[kConstantRegisters * 4] = {};
    // Integer registers have four components, giving 64 ints in each row, while the boolean
    // registers below have one value each.
    int m_IntConstants[2][kIntBoolRegisters * 4] = {};
    BOOL m_BoolConstants[2][kIntBoolRegisters] = {};
    IDirect3DVertexShader9* m_VertexShader = nullptr;
    IDirect3DPixelShader9* m_PixelShader = nullptr;
    // Held as IUnknown because 2D, cube and volume textures are all bound through the same
    // SetTexture call.
    IUnknown* m_SamplerTextures[kSamplerSlots] = {};
    DWORD m_SamplerStates[kSamplerSlots][kD3DSamplerStateCount] = {};
    // Tested first by both draw calls, so a draw outside a scene is rejected before any buffer is
    // looked at.
    bool m_InScene = false;
    size_t m_CooperativePolls = 0;
    int  m_ResetsFailed = 0;
    // Also the only place the scissor rectangle is stored, since SetScissorRect writes straight
    // into it.
    SoftwareD3D9DeviceRecord m_Record;
};
