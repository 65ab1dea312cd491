#pragma once

// The device-level render state of the unified GL device: state objects kept unique by value,
// the current one of each kind compared by identity, and the changes between two objects applied
// through the GL layer's own cache. Runs on the thread that owns the GL context.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengl/TranslateGLES.h"

#include <map>
#include <vector>

class ApiGLES;

struct DeviceBlendStateGLES : DeviceBlendState
{
    GLBlendStateRecord gl;
};

struct DeviceDepthStateGLES : DeviceDepthState
{
    GLenum function;            // the GL compare function; the test is off for engine function 0
};

struct DeviceStencilStateGLES : DeviceStencilState {};

struct DeviceRasterStateGLES : DeviceRasterState {};

class DeviceStateGLES
{
public:
    explicit DeviceStateGLES(ApiGLES& api);
    ~DeviceStateGLES();
    DeviceStateGLES(const DeviceStateGLES&) = delete;
    DeviceStateGLES& operator=(const DeviceStateGLES&) = delete;

    // The stored object equal to the description (made on first request); it lives as long as
    // this record.
    const DeviceBlendStateGLES*   CreateBlendState(const GfxBlendState& state);
    const DeviceDepthStateGLES*   CreateDepthState(const GfxDepthState& state);
    const DeviceStencilStateGLES* CreateStencilState(const GfxStencilState& state);
    const DeviceRasterStateGLES*  CreateRasterState(const GfxRasterState& state);

    void    SetBlendState(const DeviceBlendStateGLES* state);
    void    SetDepthState(const DeviceDepthStateGLES* state);
    void    SetStencilState(const DeviceStencilStateGLES* state, int reference);
    // The user biases are added and a forced cull mode (-1 none) replaces the object's.
    void    SetRasterState(const DeviceRasterStateGLES* state);
    void    SetUserDepthBias(float bias, float slopeBias);
    void    SetForceCullMode(int mode);
    // While the target has no colour or no depth storage, colour writes or the depth test are off.
    void    SetTargetStorage(bool hasColor, bool hasDepth);

    // Clears with the write masks the clear needs (full colour, depth writes, stencil mask 255);
    // clearFlags are GfxClearFlags.
    void    ClearWithStateObjects(uint32_t clearFlags, const float color[4], float depth, int stencil);

    // Front faces are clockwise when the two inputs are equal.
    void    SetUserBackfaceMode(bool enable);
    void    SetOddNegativeScale(bool odd);
    void    ApplyFrontFace();

    // Forgets the current objects: they become the ones matching GL's defaults after
    // ApiGLES::Reset (which runs here when resetApi is set).
    void    ResetDeviceState(bool resetApi);

    const DeviceBlendStateGLES*   GetBlendState() const   { return m_Blend; }
    const DeviceDepthStateGLES*   GetDepthState() const   { return m_Depth; }
    const DeviceStencilStateGLES* GetStencilState() const { return m_Stencil; }
    const DeviceRasterStateGLES*  GetRasterState() const  { return m_Raster; }
    int     GetStencilReference() const { return m_StencilReference; }

private:
    void    ApplyBlend(const DeviceBlendStateGLES& state, const DeviceBlendStateGLES* previous);
    void    ApplyDepth(const DeviceDepthStateGLES& state, const DeviceDepthStateGLES* previous);
    void    ApplyRaster(const GfxRasterState& state, const GfxRasterState* previous);
    const DeviceBlendStateGLES* WithColorMask(const DeviceBlendStateGLES* state, int mask);

    ApiGLES& m_Api;
    std::map<std::vector<uint8_t>, DeviceBlendStateGLES*>   m_BlendStates;
    std::map<std::vector<uint8_t>, DeviceDepthStateGLES*>   m_DepthStates;
    std::map<std::vector<uint8_t>, DeviceStencilStateGLES*> m_StencilStates;
    std::map<std::vector<uint8_t>, DeviceRasterStateGLES*>  m_RasterStates;

    const DeviceBlendStateGLES*   m_Blend;
    const DeviceDepthStateGLES*   m_Depth;
    const DeviceStencilStateGLES* m_Stencil;
    const DeviceRasterStateGLES*  m_Raster;
    const DeviceRasterStateGLES*  m_RequestedRaster;
    GfxRasterState  m_AppliedRaster;
    bool            m_RasterKnown;
    int             m_StencilReference;
    const DeviceDepthStateGLES*   m_NoDepthState;
    const DeviceBlendStateGLES*   m_NoColorBlendState;
    float           m_UserDepthBias;
    float           m_UserSlopeDepthBias;
    int             m_ForceCullMode;
    bool            m_TargetHasColor;
    bool            m_TargetHasDepth;
    bool            m_UserBackfaceMode;
    bool            m_OddNegativeScale;
};
