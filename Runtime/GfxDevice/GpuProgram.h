#pragma once

// GPU programs: one compiled sub-program of a shader pass, turned into a device object by the
// back end that can run its program type, and the answer to whether a device can run a type.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <set>

class ChannelAssigns;
class GpuProgramParameters;

// The program type stored with each sub-program.
enum ShaderGpuProgramType
{
    kShaderGpuProgramUnknown = 0,
    kShaderGpuProgramGLLegacy = 1,
    kShaderGpuProgramGLES31AEP = 2,
    kShaderGpuProgramGLES31 = 3,
    kShaderGpuProgramGLES3 = 4,
    kShaderGpuProgramGLES = 5,
    kShaderGpuProgramGLCore32 = 6,
    kShaderGpuProgramGLCore41 = 7,
    kShaderGpuProgramGLCore43 = 8,
    kShaderGpuProgramDX9VertexSM20 = 9,
    kShaderGpuProgramDX9VertexSM30 = 10,
    kShaderGpuProgramDX9PixelSM20 = 11,
    kShaderGpuProgramDX9PixelSM30 = 12,
    kShaderGpuProgramDX10Level9Vertex = 13,
    kShaderGpuProgramDX10Level9Pixel = 14,
    kShaderGpuProgramDX11VertexSM40 = 15,
    kShaderGpuProgramDX11VertexSM50 = 16,
    kShaderGpuProgramDX11PixelSM40 = 17,
    kShaderGpuProgramDX11PixelSM50 = 18,
    kShaderGpuProgramDX11GeometrySM40 = 19,
    kShaderGpuProgramDX11GeometrySM50 = 20,
    kShaderGpuProgramDX11HullSM50 = 21,
    kShaderGpuProgramDX11DomainSM50 = 22,
    kShaderGpuProgramOther1 = 23,
    kShaderGpuProgramOther2 = 24,
    kShaderGpuProgramTypeCount = 25,
};

// What a device makes of a program type.
enum GpuProgramTypeSupport
{
    kGpuProgramTypeUsable = 0,          // the device creates programs of the type
    kGpuProgramTypeUnsupported = 1,     // a known type for another device or level: skip the variant
    kGpuProgramTypeUnrecognised = 2,    // not a program type at all: refuse it
};

// What of a device decides which program types it runs.
struct GpuProgramDeviceTraits
{
    GfxDeviceRenderer renderer = kGfxRendererNull;
    int contextLevel = 0;           // the GL context level; 0 off GL
    int featureLevel = 0;           // Direct3D 11 feature level class: at most 2 for 9.x, 3 and above for 10+
    // Desktop GL contexts that also run programs written for an ES version.
    bool es20Compatible = false;
    bool es30Compatible = false;
    bool es31Compatible = false;
    bool es31AEPCompatible = false;
};

// The traits of device: its renderer and GL context level.
GpuProgramDeviceTraits GetGpuProgramDeviceTraits(const GfxDevice& device);
// Whether a device with traits creates programs of type.
GpuProgramTypeSupport GetGpuProgramTypeSupport(int type, const GpuProgramDeviceTraits& traits);
// Whether the shader loader should skip sub-programs of type on the real device: every type on
// the null device, otherwise the creation rules (Direct3D 12 also takes the feature-level-9
// types; unknown types are left for creation to report).
bool IsGpuProgramTypeUnsupported(int type);

// What a back end fills while it creates a program; owns what it made.
class CreateGpuProgramOutput
{
public:
    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    GpuProgramParameters&   CreateParams();
    ChannelAssigns&         CreateChannelAssigns();
    GpuProgramParameters*   GetParams() const           { return m_Params; }
    ChannelAssigns*         GetChannelAssigns() const   { return m_ChannelAssigns; }
    // Where the back end adds the ordinary property ids the program's parameters read (the
    // usedNames of the parameters' add functions); null for nowhere.
    void                    SetUsedPropertyIds(std::set<int>* ids) { m_UsedPropertyIds = ids; }
    std::set<int>*          GetUsedPropertyIds() const  { return m_UsedPropertyIds; }
    // The name of the shader the program belongs to, for the back end's messages; null when none.
    void                    SetShaderName(const char* name) { m_ShaderName = name; }
    const char*             GetShaderName() const       { return m_ShaderName; }

private:
    GpuProgramParameters*   m_Params = nullptr;
    ChannelAssigns*         m_ChannelAssigns = nullptr;
    std::set<int>*          m_UsedPropertyIds = nullptr;
    const char*             m_ShaderName = nullptr;
};

// A device program; each back end derives its program classes.
class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    // Binds the program and applies the values of a parameter buffer.
    virtual void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer) = 0;
    virtual bool IsSupported() const    { return !m_NotSupported; }

    int  GetImplType() const            { return m_ImplType; }

protected:
    int  m_ImplType = -1;               // 6 GL programs, 1 Direct3D programs
    bool m_NotSupported = false;        // the back end could not make an API program of the data
    int  m_GpuProgramLevel = 0;         // 2 for legacy GL programs
};

// Whether a device of traits should create a program of type; logs the error for an
// unrecognised type. Back ends call it before they make their program class.
bool CheckGpuProgramCreation(int type, const GpuProgramDeviceTraits& traits);
