#pragma once

// A GPU program of the legacy GL device: one GLSL text holding both stages, compiled twice with
// VERTEX and FRAGMENT defined and linked through ARB shader objects; its uniforms become the
// program's parameters and its attributes the channel assigns. Values reach GL through a
// per-program cache of the last value of every uniform location (used where the capabilities
// keep it on).

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Utilities/TolvaString.h"

#include <set>
#include <vector>

class ChannelAssigns;
class GLGfxDevice;

class GlslGpuProgramGL : public GpuProgram
{
public:
    // Builds the program from the text and fills params and channels; unsupported when a stage
    // or the link fails, or when it samples more textures than the driver has units.
    GlslGpuProgramGL(GLGfxDevice& device, const TolvaStr& source, GpuProgramParameters& params, ChannelAssigns& channels,
                     std::set<int>* usedNames);
    ~GlslGpuProgramGL() override;

    // Uploads the buffer's values (through the cache unless it is off) and binds its textures.
    void     ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer) override;
    unsigned GetProgram() const { return m_Program; }
    // Copies count floats into the cache at the location; false when they were there already.
    bool     CacheValues(int location, const float* values, int count);

    // The two stage texts of a source: the precision lines and the stage line go after the
    // "#version" line (at the start without one).
    static TolvaStr MakeStageText(const TolvaStr& source, bool vertex);

private:
    void ReflectUniforms(GpuProgramParameters& params, std::set<int>* usedNames);
    void ReflectAttributes(ChannelAssigns& channels);
    void EnsureUniformCacheSize(const GpuProgramParameters& params);

    GLGfxDevice&        m_Device;
    unsigned            m_VertexShader = 0, m_FragmentShader = 0, m_Program = 0;
    std::vector<float>  m_UniformCache;         // four floats per location
    std::vector<int>    m_ValueTypes;           // by location: 0 float, 1 integer, 2 boolean
    std::vector<int>    m_ValueComponents;      // by location: 1-4, 16 for a matrix
};

// The engine input slot and name of a fixed-function attribute ("gl_MultiTexCoord2" takes slot 6
// and "TexCoord2"); -1 for an unrecognised one.
int GetFixedFunctionAttributeSlot(const char* name, const char** inputName);
