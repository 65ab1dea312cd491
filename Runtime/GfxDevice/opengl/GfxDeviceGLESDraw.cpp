// The unified GL device's draw path: the active program's built-in per-object matrices, the
// vertex inputs of a draw and the GL draws of its ranges, with their statistics.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengl/BufferGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengl/GpuProgramsGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/TranslateGLES.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
// The per-object matrices a program may declare, by their index in the built-in table.
enum InstanceMatrix
{
    // WriteInstanceMatrices uses these values both to look up a program's parameter and to index
    // kMatrixDependencies. A matrix added here needs an entry at the same position there and a
    // case in the switch.
    kMatrixMVP = kShaderInstanceMatMVP,
    kMatrixModelView,
    kMatrixObject2World,
    kMatrixWorld2Object,
    kMatrixTransposeModelView,
    kMatrixInverseTransposeModelView,
    kInstanceMatrixCount
};
// The transform dirty bits each matrix depends on: 1 world, 2 view, 4 projection.
const uint32_t kMatrixDependencies[kInstanceMatrixCount] = {7, 3, 1, 1, 3, 3};

// Sizes the stack array of stream inputs in DrawBuffers, which cuts longer stream lists down to
// this.
const int kMaxDrawStreams = 8;

// Primitives of a range of count indices (or vertices) as this device counts them.
int CountPrimitives(int topology, int count)
{
    // Incomplete primitives are dropped by the integer division, and a quad counts as two
    // triangles: 10 quad indices give 10 / 4 * 2 = 4. A strip too short for one primitive gives 0
    // instead of a negative count, and a topology not listed counts as 0.
    switch (topology)
    {
        case kPrimitiveTriangles: return count / 3;
        case kPrimitiveTriangleStrip: return std::max(count - 2, 0);
        case kPrimitiveQuads: return count / 4 * 2;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return std::max(count - 1, 0);
        case kPrimitivePoints: return count;
    }
    return 0;
}

// Every vertex attribute off: a buffer-less draw reads no stream, left over from an earlier draw
// or otherwise.
void DisableVertexInputs(ApiGLES& api, GfxDevice& device)
{
    // Empty channels, an empty layout and no streams leave the vertex setup nothing to enable.
    // Attribute 0 is then turned off explicitly.
    SetupVertexInputsGLES(api, device, ChannelAssigns(), VertexChannelsLayout(), nullptr, 0, 0, 0);
    api.DisableVertexAttrib(0);
}

GLuint BufferName(GfxBuffer* buffer)
{
    // Gives 0 both for no buffer and for a buffer without storage yet, so callers test the name
    // before they use it.
    if (buffer == nullptr)
        return 0;
    const DataBufferGLES* data = GetBufferGLES(*buffer).GetDataBuffer();
    return data != nullptr ? data->GetBuffer() : 0;
}
}

void GfxDeviceGLES::SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                               const uint8_t* const paramsBuffers[kShaderStageCount])
{
    // The result is the index of the stage whose program became current, or negative when there is
    // none. The same index then picks the program and its parameters, which keeps the two matched.
    const int stage = SetShadersGLES(m_Api, programs, params, paramsBuffers);
    // Only GLSL programs of this device are ever made current.
    GlslGpuProgramGLES* program = stage >= 0 ? static_cast<GlslGpuProgramGLES*>(programs[stage]) : nullptr;
    // A GL program keeps its own uniform values: a program made current writes every matrix anew.
    // Programs sharing one GL program (whose texts differ only in sampler names) hold the same.
    if (program == nullptr || m_ActiveProgram == nullptr || program->GetProgram() != m_ActiveProgram->GetProgram())
        m_ProgramMatricesDirty = 7;
    // Replaced only after the comparison above, which needs the previous program.
    m_ActiveProgram = program;
    m_ActiveParams = stage >= 0 ? params[stage] : nullptr;
    // Values a renderer set over the previous pass must not reach this one, so the override state
    // starts empty.
    m_PropertyOverride.PassApplied(nullptr, 0);
}

void GfxDeviceGLES::SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                                        const uint8_t* const paramsBuffers[kShaderStageCount], const uint32_t paramsSizes[kShaderStageCount],
                                        const ShaderStagePatches* const[kShaderStageCount])
{
    // Must come first: it sets the active program and parameters passed on below, and it clears
    // the override state that the next call fills with this pass's own values.
    SetShaders(programs, params, paramsBuffers);
    m_PropertyOverride.PassAppliedFromStages(m_ActiveProgram, m_ActiveParams, programs, params, paramsBuffers, paramsSizes, kShaderStageCount);
}

bool GfxDeviceGLES::IsShaderActive(int stage) const
{
    // One GL program holds all its stages, so the answer comes from the active program and not
    // from a record per stage.
    if (m_ActiveProgram == nullptr)
        return false;
    switch (stage)
    {
        case kShaderVertex:   return m_ActiveProgram->HasVertex();
        case kShaderFragment: return m_ActiveProgram->HasFragment();
        case kShaderGeometry: return m_ActiveProgram->HasGeometry();
        case kShaderHull:     return m_ActiveProgram->HasHull();
        case kShaderDomain:   return m_ActiveProgram->HasDomain();
        default:              return false;
    }
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    // A buffer without storage has no GL object to label, so the call then does nothing. The
    // length of -1 tells GL that the name ends at its terminating zero.
    const GLuint glBuffer = BufferName(buffer);
    if (glBuffer != 0 && name != nullptr)
        m_Api.ObjectLabel(kGLLabelBuffer, glBuffer, -1, name);
}

void GfxDeviceGLES::SetMaterialPropertyValues(const GfxPropertyValues& values)
{
    // Without an active pass there is nothing to override, and the values are dropped, not kept
    // for a later pass.
    if (m_ActiveProgram != nullptr && m_ActiveParams != nullptr)
        m_PropertyOverride.ApplyTo(*m_ActiveProgram, *m_ActiveParams, values);
}

void GfxDeviceGLES::BeforeDrawCall()
{
    // Shared by the draw calls below once their vertex inputs are set. It readies the render
    // target, writes outdated matrices, updates the constant buffers and lets compute prepare, so
    // a GL draw issued without it could use stale state.
    m_Framebuffers->Prepare();
    const Matrix4x4f& worldView = GetWorldViewMatrix();
    // A matrix is outdated if its transform changed or if the current GL program has not received
    // it yet, so both sets of bits count.
    const uint32_t dirty = m_TransformDirty | m_ProgramMatricesDirty;
    if (dirty != 0 && m_ActiveParams != nullptr)
        WriteInstanceMatrices(dirty, worldView);
    m_ConstantBuffers.UpdateBuffers();
    m_Compute.BeforeDraw();
    // Cleared even when no program is active and nothing was written. No change is lost by that,
    // because SetShaders marks all three transforms dirty when a program follows none.
    m_TransformDirty = 0;
    m_ProgramMatricesDirty = 0;
}

void GfxDeviceGLES::WriteInstanceMatrices(uint32_t dirty, const Matrix4x4f& worldView)
{
    const BuiltinShaderParamIndices& builtins = m_ActiveParams->GetBuiltinParams();
    for (int index = 0; index < kInstanceMatrixCount; ++index)
    {
        // A negative index means the program does not take this matrix. When only the projection
        // changed, dirty is 4: the MVP matrix (7 & 4) is written, while the model-view matrix (3 &
        // 4 = 0) is skipped.
        const BuiltinShaderParamIndices::MatrixParamData& param = builtins.GetParam(index);
        // Matrices inside uniform blocks reach the program through its constant buffers.
        if (param.gpuIndex < 0 || param.cbKey != 0 || (dirty & kMatrixDependencies[index]) == 0)
            continue;
        Matrix4x4f value;
        switch (index)
        {
            // Projection times view times world, so a vertex multiplied from the right passes
            // through world, view and projection in that order.
            case kMatrixMVP: MultiplyMatrices4x4(&m_Transform.projection, &worldView, &value); break;
            case kMatrixModelView: value = worldView; break;
            case kMatrixObject2World: value = m_Transform.world; break;
            case kMatrixWorld2Object: m_Transform.GetWorldToObjectMatrix(value); break;
            case kMatrixTransposeModelView: value = worldView; value.Transpose(); break;
            // The inverse transpose of the model-view matrix, the form that keeps normals
            // perpendicular under uneven scaling.
            default: value = worldView; value.Invert_Full(); value.Transpose(); break;
        }
        if (param.rows == 3 && param.cols == 3)
        {
            // Matrices are stored by columns, four floats each. The upper 3x3 takes the first
            // three of columns 0 to 2 and skips elements 3, 7 and 11.
            const float* m = value.GetPtr();
            const float upper[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            m_Api.gl.glUniformMatrix3fv(param.gpuIndex, 1, GL_FALSE, upper);
        }
        else
            m_Api.gl.glUniformMatrix4fv(param.gpuIndex, 1, GL_FALSE, value.GetPtr());
    }
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                                int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels)
{
    if (rangeCount <= 0 || declaration == nullptr)
        return;
    if (streamCount > kMaxDrawStreams)
    {
        ErrorString("OpenGL: a draw reads more vertex streams than the device takes; the last ones are left out");
        streamCount = kMaxDrawStreams;
    }
    VertexInputStreamGLES inputs[kMaxDrawStreams];
    for (int i = 0; i < streamCount; ++i)
        inputs[i] = {streams[i].buffer, static_cast<int>(streams[i].stride)};
    // The vertex setup serves all the ranges at once, so it is given the largest vertex count
    // among them.
    uint32_t mostVertices = 0;
    for (int i = 0; i < rangeCount; ++i)
        mostVertices = std::max(mostVertices, ranges[i].vertexCount);

    // The first range's base vertex serves every range: in the draws where the context takes
    // one, else as the first vertex of the vertex inputs.
    const bool drawsTakeBaseVertex = GetGraphicsCapsGLES().hasDrawBaseVertex;
    const int baseVertex = static_cast<int>(ranges[0].baseVertex);
    // The base vertex must be applied once. With a base of 4 and draws that cannot take one, the
    // inputs start at vertex 4 and the draws below pass 0; otherwise the inputs start at 0 and the
    // draws pass 4.
    SetupVertexInputsGLES(m_Api, *this, channels, static_cast<VertexDeclarationGLES*>(declaration)->GetLayout(), inputs,
                          drawsTakeBaseVertex ? 0 : baseVertex, streamCount, static_cast<int>(mostVertices));
    BeforeDrawCall();

    const GlslGpuProgramGLES* geometryProgram = m_ActiveProgram != nullptr && m_ActiveProgram->HasGeometry() ? m_ActiveProgram : nullptr;
    const GLuint indexName = BufferName(indexBuffer);
    // An index buffer was given but has no storage: nothing is drawn, counted or marked as used.
    if (indexBuffer != nullptr && indexName == 0)
        return;
    GfxDeviceStats& stats = GetFrameStats();
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // A mismatch is only logged, once; the range is still submitted.
        if (geometryProgram != nullptr && geometryProgram->GetGeometryInputTopology() != range.topology)
            LogStringOnce("The given primitive topology does not match with the topology expected by the geometry shader",
                          kLogModeError);
        if (indexBuffer != nullptr)
        {
            m_Api.BindBuffer(kGLBufferElementArray, indexName);
            m_Api.DrawElements(range.topology, range.firstByte, static_cast<int>(range.indexCount), drawsTakeBaseVertex ? baseVertex : 0, 1);
        }
        else
            m_Api.DrawArrays(range.topology, static_cast<int>(range.firstVertex), static_cast<int>(range.vertexCount), 1);
        if (stats.recording)
        {
            // Indexed ranges count primitives from their indices and the others from their
            // vertices. Six triangle indices over four vertices give 2 primitives and 4 vertices.
            const int count = static_cast<int>(indexBuffer != nullptr ? range.indexCount : range.vertexCount);
            const int primitives = CountPrimitives(range.topology, count);
            ++stats.drawCalls;
            stats.primitives += primitives;
            stats.primitivesTotal += primitives;
            stats.vertices += static_cast<int>(range.vertexCount);
            // One call is one batch however many ranges it draws: two ranges add 2 draw calls and
            // 1 batch.
            if (i == 0)
                ++stats.batches;
        }
    }
    // The GPU reads these buffers in this frame: a rewrite or a release now must not reuse them.
    if (indexBuffer != nullptr)
        GetBufferGLES(*indexBuffer).RecordRender();
    for (int i = 0; i < streamCount; ++i)
        if (streams[i].buffer != nullptr)
            GetBufferGLES(*streams[i].buffer).RecordRender();
}

void GfxDeviceGLES::DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount)
{
    // Checked before any state is touched, so an empty draw leaves the vertex inputs, the dirty
    // bits and the statistics as they were.
    if (vertexCount <= 0 || instanceCount <= 0)
        return;
    DisableVertexInputs(m_Api, *this);
    BeforeDrawCall();
    m_Api.DrawArrays(type, 0, vertexCount, instanceCount);
    GfxDeviceStats& stats = GetFrameStats();
    if (stats.recording)
    {
        // The count is per instance: 6 triangle vertices in 2 instances give 2 * 2 = 4 primitives
        // and 12 vertices.
        const int primitives = CountPrimitives(type, vertexCount) * instanceCount;
        ++stats.drawCalls;
        ++stats.batches;
        stats.primitives += primitives;
        stats.primitivesTotal += primitives;
        stats.vertices += vertexCount * instanceCount;
    }
}

void GfxDeviceGLES::DrawNullGeometryIndirect(GfxPrimitiveType type, ComputeBufferID argumentsBuffer, int byteOffset)
{
    // Asked for first, so that a buffer without a usable GL name ends the call before any draw
    // state changes.
    const GLuint arguments = m_Compute.PrepareIndirectDraw(argumentsBuffer);
    if (arguments == 0)
        return;
    DisableVertexInputs(m_Api, *this);
    BeforeDrawCall();
    // Bound right before the draw, which takes its counts from this binding, at byteOffset.
    m_Api.BindDrawIndirectBuffer(arguments);
    m_Api.DrawIndirect(type, byteOffset);
    // The counts live on the GPU: only the draw is counted.
    GfxDeviceStats& stats = GetFrameStats();
    if (stats.recording)
    {
        ++stats.drawCalls;
        ++stats.batches;
    }
}
