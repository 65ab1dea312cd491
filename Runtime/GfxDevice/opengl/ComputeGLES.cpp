/*
 * Runs compute shaders on a GL context and keeps GPU writes ordered against later reads. Callers
 * hold opaque handles to heap records for programs and constant buffers, while compute buffers
 * live in a map keyed by ID and borrow their storage from the buffer manager. A dispatch takes
 * UpdateResources, which binds and queues barriers, and then Dispatch, which flushes them and
 * runs; a draw goes through BeforeDraw in the same way. Each tracked resource carries a lastWrite
 * stamp, which the barrier tracker compares with the barriers already issued. Hidden counters of
 * compute buffers sit in a few shared slot buffers made on first use.
 */
#include "Runtime/GfxDevice/opengl/ComputeGLES.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GLNames.h"
#include "Runtime/GfxDevice/opengl/GlslReflectionGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Usages of Part-wide meaning: uniform blocks of compute constants, compute buffers, counters.
const uint32_t kConstantBufferUsage = 8;
const uint32_t kComputeBufferUsage = kGLBufferUsageCompute;
const uint32_t kCounterUsage = kGLBufferUsageAtomicCounter;

// The heap record behind a ComputeProgramHandle: CreateProgram allocates it and DestroyProgram
// frees it.
struct ComputeProgramGLES
{
    // Stays 0 when linking failed; the methods that use a program treat that as nothing to run.
    GLuint program = 0;
};

// The heap record behind a ConstantBufferHandle. The handle stays the same for the record's life,
// while the pooled buffer inside may be exchanged by UpdateConstantBuffers.
struct ComputeConstantBufferGLES
{
    DataBufferGLES* buffer = nullptr;
    // The block's size in bytes, kept here so that a replacement buffer can be acquired at the
    // same size.
    int             size = 0;
};

bool HasCompute()
{
    return GetGraphicsCapsGLES().hasComputeShader;
}

// An empty handle and a program that failed to link both give 0, so callers need one test for the
// two.
GLuint GetProgramName(ComputeProgramHandle handle)
{
    return handle.IsValid() ? static_cast<ComputeProgramGLES*>(handle.object)->program : 0;
}

// A linear search that answers the first match. The pointer goes into the vector, so it holds only
// until the vector next grows.
template<typename Entry>
Entry* FindByName(std::vector<Entry>& entries, int name)
{
    for (Entry& entry : entries)
    {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// A resource found by name gets the bind point; with update false a missing one is appended.
ComputeShaderResource* ResolveResource(std::vector<ComputeShaderResource>& list, int name, int bindPoint, bool update)
{
    ComputeShaderResource* found = FindByName(list, name);
    if (found == nullptr)
    {
        // In update mode the caller's list is fixed: a name it does not hold is skipped, and
        // nullptr tells the caller so.
        if (update)
            return nullptr;
        list.emplace_back();
        found = &list.back();
        found->name = name;
    }
    // Found or new, the entry takes the program's current bind point, which is how an update
    // refreshes an existing list.
    found->bindPoint = bindPoint;
    return found;
}

// The loose values of the reflected set: an array's header (no components) stands for the whole
// array and its elements, which follow it, are not repeated.
void CollectUniforms(const std::vector<GpuProgramParameters::ValueParameter>& values, std::vector<ComputeShaderParam>& uniforms)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const GpuProgramParameters::ValueParameter& value = values[i];
        ComputeShaderParam uniform;
        uniform.name = value.m_Name;
        uniform.type = value.m_Type;
        // For a plain value or an array this is the GL location that SetUniformParam later passes
        // to glProgramUniform; an array keeps its header's.
        uniform.offset = value.m_Index;
        if (value.m_ColCount != 0)
        {
            uniform.arraySize = 1;
            uniform.rowCount = value.m_RowCount;
            uniform.colCount = value.m_ColCount;
            uniforms.push_back(uniform);
            continue;
        }
        // Counts the elements behind the header. The run ends at the end of the list, at the next
        // header (no columns) or at an element of another shape.
        size_t elements = 0;
        while (i + 1 + elements < values.size() && values[i + 1 + elements].m_ColCount != 0)
        {
            const GpuProgramParameters::ValueParameter& element = values[i + 1 + elements];
            // The header has no shape of its own, so the first element supplies rows, columns and
            // type, and the later ones are compared with it.
            if (elements == 0)
            {
                uniform.rowCount = element.m_RowCount;
                uniform.colCount = element.m_ColCount;
                uniform.type = element.m_Type;
            }
            else if (element.m_RowCount != uniform.rowCount || element.m_ColCount != uniform.colCount)
            {
                break;
            }
            ++elements;
        }
        uniform.arraySize = static_cast<int>(elements);
        // A header with no elements behind it yields no uniform, so an entry in the result has an
        // array size of at least 1.
        if (elements != 0)
            uniforms.push_back(uniform);
        // Steps to the last element, and the loop's own increment then moves past it: a header at
        // 3 with elements at 4 to 7 leaves i at 7, and the next value read is 8.
        i += elements;
    }
}
}

// Also run by the destructor, so it must bear being called twice: the map is emptied and slots and
// sampler names are zeroed, which leaves a second pass nothing to release.
void ComputeGLES::ReleaseAll()
{
    for (auto& entry : m_Buffers)
    {
        // The buffer manager may already be gone at shutdown; then the pointers are dropped
        // without a release.
        if (entry.second.buffer != nullptr && IsBufferManagerGLES())
            GetBufferManagerGLES().ReleaseBuffer(entry.second.buffer);
    }
    m_Buffers.clear();
    for (DataBufferGLES*& slot : m_CounterSlots)
    {
        if (slot != nullptr && IsBufferManagerGLES())
            GetBufferManagerGLES().ReleaseBuffer(slot);
        slot = nullptr;
    }
    // Comes before the deletion below, while the sampler names and the mask of units using them
    // are still valid.
    UnbindBuiltinSamplers();
    for (GLuint& sampler : m_BuiltinSamplers)
    {
        if (sampler != 0)
            m_Api.DeleteSampler(sampler);
        sampler = 0;
    }
}

void ComputeGLES::ForgetAll()
{
    // The pool forgot its buffers with the context; the records only drop their pointers.
    m_Buffers.clear();
    // The pointers are dropped, not released, and the sampler names below are zeroed, not deleted,
    // so that a later ReleaseAll does not touch objects of the lost context.
    std::fill(std::begin(m_CounterSlots), std::end(m_CounterSlots), nullptr);
    std::fill(std::begin(m_BuiltinSamplers), std::end(m_BuiltinSamplers), 0u);
    // With the mask empty, the next UnbindBuiltinSamplers has no units to visit.
    m_SamplerUnits = 0;
    ClearRandomWriteTargets();
}

// --- Programs ---

ComputeProgramHandle ComputeGLES::CreateProgram(const uint8_t* code, size_t codeSize)
{
    if (!HasCompute() || code == nullptr || codeSize == 0)
        return ComputeProgramHandle();
    // The code comes with a length and need not end in a zero byte; the copy supplies the
    // terminator that c_str() hands to GL.
    const std::string source(reinterpret_cast<const char*>(code), codeSize);
    GLuint shader = m_Api.CreateShader(kGLStageCompute, source.c_str());
    if (!m_Api.CheckShader(shader))
        return ComputeProgramHandle();
    ComputeProgramGLES* record = TOLVA_NEW(ComputeProgramGLES, kMemGfxDevice)();
    record->program = m_Api.CreateComputeProgram(shader);
    // The shader object has served its purpose once the program is linked, whether or not linking
    // succeeded.
    m_Api.DeleteShader(shader);
    if (!m_Api.CheckProgram(record->program))
    {
        ErrorString("ERROR: Unable to link compute shader!");
        // The record is still returned, but with program 0: resolving, setting uniforms and
        // dispatching then quietly do nothing, and DestroyProgram still frees the record.
        record->program = 0;
    }
    ComputeProgramHandle handle;
    handle.object = record;
    return handle;
}

// Takes the handle by reference and empties it, so destroying through the same variable again does
// nothing. Copies of the handle held elsewhere are not reset and must not be used afterwards.
void ComputeGLES::DestroyProgram(ComputeProgramHandle& handle)
{
    if (!handle.IsValid())
        return;
    ComputeProgramGLES* record = static_cast<ComputeProgramGLES*>(handle.object);
    if (record->program != 0)
        m_Api.DeleteProgram(record->program);
    TOLVA_DELETE(record, kMemGfxDevice);
    handle = ComputeProgramHandle();
}

// Reflects the linked program and fills the kernel's lists. With update false the kernel's lists
// and the uniforms are rebuilt from nothing; with update true the lists keep their entries, and
// names already in them just get this program's bind points and counters.
void ComputeGLES::ResolveProgramResources(ComputeProgramHandle handle, ComputeShaderKernel& kernel,
                                          std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& uniforms,
                                          bool update)
{
    const GLuint program = GetProgramName(handle);
    if (program == 0 || program == kGLDeletedName)
        return;
    m_Api.BindProgram(program, false);
    GpuProgramParameters params(true);
    GlslProgramResourcesGLES resources;
    BuildParamsFromReflection(m_Api, program, params, resources, nullptr);

    if (!update)
    {
        kernel.cbs.clear();
        kernel.textures.clear();
        kernel.inBuffers.clear();
        kernel.outBuffers.clear();
        uniforms.clear();
        CollectUniforms(params.GetValueParams(), uniforms);
    }
    for (const GpuProgramParameters::ConstantBuffer& block : params.GetConstantBuffers())
    {
        // Unlike the kernel's lists, constantBuffers is not cleared above. Blocks already in it
        // are kept as they are, so a name several kernels use is added once.
        if (FindByName(constantBuffers, block.m_Name) == nullptr && !update)
        {
            ComputeShaderCB cb;
            cb.name = block.m_Name;
            cb.byteSize = block.m_Size;
            constantBuffers.push_back(cb);
        }
        ResolveResource(kernel.cbs, block.m_Name, block.m_BindIndex, update);
    }
    for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
        ResolveResource(kernel.textures, texture.m_Name, texture.m_Index, update);
    const std::vector<GpuProgramParameters::BufferParameter>& buffers = params.GetBufferParams();
    // The reflected buffer parameters and resources.storageBuffers run in parallel: entry i of one
    // describes the same buffer as entry i of the other, which is where its counter comes from.
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        ComputeShaderResource* resource = ResolveResource(kernel.inBuffers, buffers[i].m_Name, buffers[i].m_Index, update);
        if (resource != nullptr && i < resources.storageBuffers.size())
        {
            resource->counter.bindpoint = resources.storageBuffers[i].counterBinding;
            // A buffer without a counter gets -1 for both binding and offset, and BindBuffer reads
            // a negative value as no counter.
            resource->counter.offset = resources.storageBuffers[i].counterBinding >= 0 ? resources.storageBuffers[i].counterOffset : -1;
        }
        // A storage buffer may be written: it is a random-write target as well.
        ComputeShaderResource* output = ResolveResource(kernel.outBuffers, buffers[i].m_Name, buffers[i].m_Index, update);
        // The resource pointer is still good here because the call above may have grown
        // outBuffers, not the inBuffers vector it points into.
        if (output != nullptr && resource != nullptr)
            output->counter = resource->counter;
    }
    // Images share outBuffers with storage buffers, as both are written by the kernel; their bind
    // point is an image unit instead of a storage binding.
    for (const GlslProgramResourcesGLES::Image& image : resources.images)
        ResolveResource(kernel.outBuffers, image.name, image.unit, update);
}

// --- Constant buffers ---

void ComputeGLES::CreateConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles)
{
    for (int i = 0; i < count; ++i)
    {
        // Emptied first, so that without compute support the caller gets empty handles instead of
        // leftovers.
        handles[i] = ConstantBufferHandle();
        if (!HasCompute())
            continue;
        ComputeConstantBufferGLES* record = TOLVA_NEW(ComputeConstantBufferGLES, kMemGfxDevice)();
        record->size = sizes[i];
        record->buffer = GetBufferManagerGLES().AcquireBuffer(sizes[i], kConstantBufferUsage, false);
        handles[i].object = record;
    }
}

void ComputeGLES::DestroyConstantBuffers(int count, ConstantBufferHandle* handles)
{
    for (int i = 0; i < count; ++i)
    {
        if (!handles[i].IsValid())
            continue;
        ComputeConstantBufferGLES* record = static_cast<ComputeConstantBufferGLES*>(handles[i].object);
        if (record->buffer != nullptr && IsBufferManagerGLES())
            GetBufferManagerGLES().ReleaseBuffer(record->buffer);
        TOLVA_DELETE(record, kMemGfxDevice);
        handles[i] = ConstantBufferHandle();
    }
}

// Binds the valid blocks of the update to their bind points, uploading first those marked dirty.
// Entries with an empty handle or a bind point out of range are passed over.
void ComputeGLES::UpdateConstantBuffers(const ComputeConstantBufferUpdate& update)
{
    for (int i = 0; i < update.count && i < kMaxComputeResources; ++i)
    {
        if (update.bindPoints[i] < 0 || update.bindPoints[i] >= kGLMaxUniformBufferBindings || !update.handles[i].IsValid())
            continue;
        ComputeConstantBufferGLES* record = static_cast<ComputeConstantBufferGLES*>(update.handles[i].object);
        if ((update.dirtyMask & (1u << (i % 32))) != 0)
        {
            // A buffer the GPU may still be reading is swapped for another from the pool instead
            // of being overwritten, so earlier dispatches keep the values they were issued with
            // and the CPU need not wait.
            if (record->buffer == nullptr || record->buffer->IsRecentlyUsed())
            {
                if (record->buffer != nullptr)
                    GetBufferManagerGLES().ReleaseBuffer(record->buffer);
                record->buffer = GetBufferManagerGLES().AcquireBuffer(record->size, kConstantBufferUsage, false);
            }
            // A block that reaches past the data handed over is not read beyond it.
            const int offset = update.offsets[i];
            // With a 256-byte block, 300 bytes of data and offset 100, 200 bytes are uploaded; at
            // offset 320 the inner max gives 0 and the upload is skipped.
            const int size = std::min(record->size, std::max(0, update.dataSize - offset));
            if (size > 0)
                record->buffer->Upload(0, size, update.data + offset);
        }
        // Clean blocks are bound as well, since another kernel may have left a different buffer at
        // this point.
        m_Api.BindUniformBuffer(update.bindPoints[i], record->buffer->GetBuffer());
        // Marks the buffer as used by the GPU, which is what IsRecentlyUsed looks at when the
        // block is next dirty.
        record->buffer->RecordRender();
    }
}

// Writes straight into the program object with the glProgramUniform calls, so the program need not
// be the bound one and the values stay with it until they are set again.
void ComputeGLES::SetUniformParam(ComputeProgramHandle program, const ComputeShaderParam& param, int byteCount, const void* data)
{
    const GLuint name = GetProgramName(program);
    if (name == 0 || name == kGLDeletedName || data == nullptr)
        return;
    const int columns = param.colCount, rows = param.rowCount, count = std::max(param.arraySize, 1);
    // Counted in 4-byte components: an array of two 4x4 matrices expects 4 * 4 * 2 = 32, which is
    // 128 bytes of data.
    const int expected = columns * rows * count;
    const int given = byteCount / 4;
    // Excess data is harmless, because the calls below take their count from the parameter and not
    // from byteCount. Too little would make GL read past the caller's memory, hence the early
    // return in the other branch.
    if (given > expected)
    {
        WarningString(Format("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess data is being discarded.",
                             given, expected).c_str());
    }
    else if (given < expected)
    {
        ErrorString(Format("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.",
                           given, expected).c_str());
        return;
    }
    const GLEntryTable& gl = m_Api.gl;
    const GLint location = param.offset;
    const float* f = static_cast<const float*>(data);
    const GLint* i = static_cast<const GLint*>(data);
    const GLuint* u = static_cast<const GLuint*>(data);
    // Type 0 is float. A single row is a vector and goes to the second switch.
    if (param.type == 0 && rows > 1)
    {
        // The key is columns, then rows, matching GL's own naming: 2 columns and 3 rows give 23,
        // the Matrix2x3 call. GL_FALSE means the data is already in column order.
        switch (columns * 10 + rows)
        {
            case 22: gl.glProgramUniformMatrix2fv(name, location, count, GL_FALSE, f); break;
            case 33: gl.glProgramUniformMatrix3fv(name, location, count, GL_FALSE, f); break;
            case 44: gl.glProgramUniformMatrix4fv(name, location, count, GL_FALSE, f); break;
            case 23: gl.glProgramUniformMatrix2x3fv(name, location, count, GL_FALSE, f); break;
            case 32: gl.glProgramUniformMatrix3x2fv(name, location, count, GL_FALSE, f); break;
            case 24: gl.glProgramUniformMatrix2x4fv(name, location, count, GL_FALSE, f); break;
            case 42: gl.glProgramUniformMatrix4x2fv(name, location, count, GL_FALSE, f); break;
            case 34: gl.glProgramUniformMatrix3x4fv(name, location, count, GL_FALSE, f); break;
            case 43: gl.glProgramUniformMatrix4x3fv(name, location, count, GL_FALSE, f); break;
            default: break;
        }
        return;
    }
    // The tens digit is the type (0 float, 1 int, 2 for other types, set as unsigned) and the
    // units digit the vector's width: an int vector of 3 gives 13 and reaches glProgramUniform3iv.
    switch ((param.type == 0 ? 0 : param.type == 1 ? 10 : 20) + columns)
    {
        case 1: gl.glProgramUniform1fv(name, location, count, f); break;
        case 2: gl.glProgramUniform2fv(name, location, count, f); break;
        case 3: gl.glProgramUniform3fv(name, location, count, f); break;
        case 4: gl.glProgramUniform4fv(name, location, count, f); break;
        case 11: gl.glProgramUniform1iv(name, location, count, i); break;
        case 12: gl.glProgramUniform2iv(name, location, count, i); break;
        case 13: gl.glProgramUniform3iv(name, location, count, i); break;
        case 14: gl.glProgramUniform4iv(name, location, count, i); break;
        case 21: gl.glProgramUniform1uiv(name, location, count, u); break;
        case 22: gl.glProgramUniform2uiv(name, location, count, u); break;
        case 23: gl.glProgramUniform3uiv(name, location, count, u); break;
        case 24: gl.glProgramUniform4uiv(name, location, count, u); break;
        default: break;
    }
}

// --- Dispatch ---

void ComputeGLES::UpdateResources(const ComputeDispatchResources& resources)
{
    if (!HasCompute())
        return;
    for (int i = 0; i < resources.textureCount; ++i)
    {
        const TextureGLES* texture = m_Textures.Find(resources.textureIDs[i]);
        const int unit = resources.textureBindPoints[i];
        if (texture == nullptr || unit < 0 || unit >= kGLMaxTextureUnits)
            continue;
        // Queued here, not issued: Dispatch flushes once after everything is bound, so many
        // resources can share one barrier.
        m_Barriers.AddPending(texture->lastWrite, kGLBarrierTextureFetch);
        m_Api.SetTexture(unit, texture->name, m_Textures.GetGLTarget(resources.textureIDs[i]));
        if (!GetGraphicsCapsGLES().hasSamplerObjects)
            continue;
        int kind = -1;
        for (int j = 0; j < resources.samplerCount && kind < 0; ++j)
        {
            // A packed sampler holds its unit in the low 16 bits and its kind in the high 16:
            // 0x00030002 puts kind 3 on unit 2. The first match wins.
            if (static_cast<int>(resources.samplers[j] & 0xFFFFu) == unit)
                kind = static_cast<int>(resources.samplers[j] >> 16);
        }
        const GLuint sampler = GetBuiltinSampler(kind);
        // Bound even when it is 0, which takes an earlier dispatch's sampler off the unit and lets
        // the texture's own state apply.
        m_Api.BindSampler(unit, sampler);
        if (sampler != 0)
            m_SamplerUnits |= 1u << unit;
    }
    // Inputs are bound as read, not written, so their write stamps stay as they are. Counters keep
    // their values from one dispatch to the next, for outputs too.
    for (int i = 0; i < resources.inputCount; ++i)
        BindBuffer(resources.inputBuffers[i], resources.inputBindPoints[i], resources.inputCounters[i].bindpoint,
                   resources.inputCounters[i].offset, false, true, false);
    for (int i = 0; i < resources.outputCount; ++i)
    {
        // The bind point carries a flag telling images from buffers; with the flag masked off,
        // what is left is the image unit.
        const uint32_t bindPoint = resources.outputBindPoints[i];
        if ((bindPoint & kComputeOutputTextureBit) != 0)
            BindImageTexture(resources.outputTextures[i], static_cast<int>(bindPoint & ~kComputeOutputTextureBit));
        else
            BindBuffer(resources.outputBuffers[i], static_cast<int>(bindPoint), resources.outputCounters[i].bindpoint,
                       resources.outputCounters[i].offset, false, true, true);
    }
}

void ComputeGLES::Dispatch(ComputeProgramHandle handle, int x, int y, int z)
{
    const GLuint program = GetProgramName(handle);
    if (!HasCompute() || program == 0 || program == kGLDeletedName)
    {
        // UpdateResources may already have bound samplers for this dispatch, and they must leave
        // their units even though nothing runs.
        UnbindBuiltinSamplers();
        return;
    }
    m_Api.BindProgram(program, false);
    // The mask must be in place before the flush, and the flush must come before the dispatch, or
    // the shader could read data from before earlier GPU writes.
    m_Barriers.SetMask(kGLBarrierMaskDispatch);
    m_Barriers.FlushPending();
    m_Api.gl.glDispatchCompute(static_cast<GLuint>(x), static_cast<GLuint>(y), static_cast<GLuint>(z));
    // Draws sample with their textures' own state.
    UnbindBuiltinSamplers();
}

GLuint ComputeGLES::GetBuiltinSampler(int kind)
{
    if (kind < 0 || kind >= 4)
        return 0;
    // Bit 0 of the kind picks linear filtering and bit 1 repeat wrapping. Kind 3 has both set, so
    // it calls CreateSampler(1, 0, 0).
    if (m_BuiltinSamplers[kind] == 0)
        m_BuiltinSamplers[kind] = m_Api.CreateSampler(kind & 1, (kind & 2) != 0 ? 0 : 1, 0);
    return m_BuiltinSamplers[kind];
}

void ComputeGLES::UnbindBuiltinSamplers()
{
    // Shifts the mask down one unit at a time until it is empty: 5 (binary 101) clears units 0 and
    // 2 and stops. The mask is then 0, ready for the next dispatch.
    for (int unit = 0; m_SamplerUnits != 0; ++unit, m_SamplerUnits >>= 1)
    {
        if ((m_SamplerUnits & 1u) != 0)
            m_Api.BindSampler(unit, 0);
    }
}

// --- Compute buffers ---

ComputeBufferGLES* ComputeGLES::Find(ComputeBufferID id)
{
    auto found = m_Buffers.find(id);
    return found != m_Buffers.end() ? &found->second : nullptr;
}

const ComputeBufferGLES* ComputeGLES::FindBuffer(ComputeBufferID id) const
{
    auto found = m_Buffers.find(id);
    return found != m_Buffers.end() ? &found->second : nullptr;
}

// Without compute support nothing enters the map, so the methods that look a buffer up by ID find
// none and do nothing, with no check of their own.
void ComputeGLES::CreateBuffer(ComputeBufferID id, int count, int stride, uint32_t flags)
{
    // The product is formed in 64 bits because sizes are ints further on: 65536 elements of 65536
    // bytes would wrap to 0 in 32 bits and are refused here.
    if (!HasCompute() || id == 0 || count <= 0 || stride <= 0 || static_cast<int64_t>(count) * stride > INT32_MAX)
        return;
    // An ID in use is replaced: its old buffer goes back to the pool first, since overwriting the
    // map entry would lose the pointer.
    DestroyBuffer(id);
    const int size = count * stride;
    ComputeBufferGLES record;
    record.buffer = GetBufferManagerGLES().AcquireBuffer(size, kComputeBufferUsage, false);
    if (void* mapped = record.buffer->Map(0, size, GL_MAP_WRITE_BIT))
    {
        // Pooled memory may hold an earlier owner's bytes, so the new buffer is cleared through
        // the mapping.
        std::memset(mapped, 0, static_cast<size_t>(size));
        record.buffer->Unmap();
    }
    record.count = count;
    record.stride = stride;
    record.flags = flags;
    m_Buffers[id] = record;
}

void ComputeGLES::DestroyBuffer(ComputeBufferID id)
{
    auto found = m_Buffers.find(id);
    if (found == m_Buffers.end())
        return;
    // Empties the random-write slots holding this ID, so that BeforeDraw does not look for a
    // buffer that no longer exists.
    for (int i = 0; i <= m_HighestRandomWrite; ++i)
    {
        if (m_RandomWrite[i].buffer == id)
            m_RandomWrite[i].buffer = 0;
    }
    if (found->second.buffer != nullptr)
        GetBufferManagerGLES().ReleaseBuffer(found->second.buffer);
    m_Buffers.erase(found);
}

void ComputeGLES::SetBufferData(ComputeBufferID id, const void* data, int size)
{
    ComputeBufferGLES* record = Find(id);
    if (record == nullptr || data == nullptr || size <= 0)
        return;
    // A buffer in use by the GPU or too small is exchanged for one from the pool, at least count *
    // stride bytes in size. Otherwise it is written in place, and a barrier must first order the
    // upload after earlier shader writes.
    if (record->buffer->IsRecentlyUsed() || record->buffer->GetSize() < size)
    {
        GetBufferManagerGLES().ReleaseBuffer(record->buffer);
        record->buffer = GetBufferManagerGLES().AcquireBuffer(std::max(size, record->count * record->stride), kComputeBufferUsage, false);
    }
    else
    {
        m_Barriers.IssueNow(record->lastWrite, kGLBarrierBufferUpdate);
    }
    record->buffer->Upload(0, size, data);
    record->lastWrite = m_Barriers.GetCounter();
    // Queued so that the next dispatch or draw is ordered after this upload as well.
    m_Barriers.AddPending(record->lastWrite, kGLBarrierBufferUpdate);
}

void ComputeGLES::GetBufferData(ComputeBufferID id, void* destination, int size)
{
    ComputeBufferGLES* record = Find(id);
    if (record == nullptr || destination == nullptr || size <= 0)
        return;
    // Issued at once and not queued, because the read follows right here and does not wait for a
    // dispatch or draw.
    m_Barriers.IssueNow(record->lastWrite, kGLBarrierBufferUpdate);
    // A request beyond the buffer is cut to its size: asking for 512 bytes of a 256-byte buffer
    // fills the first 256 and leaves the rest of the destination as it was.
    const int readable = std::min(size, record->buffer->GetSize());
    if (const void* mapped = record->buffer->Map(0, readable, GL_MAP_READ_BIT))
    {
        std::memcpy(destination, mapped, static_cast<size_t>(readable));
        record->buffer->Unmap();
    }
}

// Copies the 4-byte hidden counter of the source into the destination at a byte offset, on the
// GPU. A source that has not yet been bound with a counter has counterBinding -1, and nothing is
// copied.
void ComputeGLES::CopyBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset)
{
    ComputeBufferGLES* from = Find(source);
    ComputeBufferGLES* to = Find(destination);
    if (from == nullptr || to == nullptr || from->counterBinding < 0 || m_CounterSlots[from->counterBinding] == nullptr)
        return;
    // The whole counter must fit: in a 16-byte buffer, 12 is the last offset accepted.
    if (offset < 0 || offset + 4 > to->buffer->GetSize())
        return;
    // The counter may have been changed by a shader and the destination may have been written by
    // one, so both are ordered before the copy.
    m_Barriers.IssueNow(from->lastWrite, kGLBarrierBufferUpdate);
    m_Barriers.IssueNow(from->lastWrite, kGLBarrierAtomicCounter);
    m_Barriers.IssueNow(to->lastWrite, kGLBarrierBufferUpdate);
    to->buffer->CopySubData(*m_CounterSlots[from->counterBinding], from->counterOffset, offset, 4);
}

// The slot index is not checked here; BindBuffer does that before it calls. The slot's buffer is
// shared by the counters living at different offsets in it and is kept until ReleaseAll or
// ForgetAll.
DataBufferGLES* ComputeGLES::GetCounterSlot(int slot)
{
    DataBufferGLES*& buffer = m_CounterSlots[slot];
    if (buffer != nullptr)
        return buffer;
    // Counters must start at 0. Where GL can clear buffers the pool is asked for a zeroed one;
    // elsewhere the slot is sized and cleared explicitly below.
    const bool zeroFill = GetGraphicsCapsGLES().hasClearBufferData;
    buffer = GetBufferManagerGLES().AcquireBuffer(kGLCounterSlotSize, kCounterUsage, zeroFill);
    if (!zeroFill)
    {
        buffer->EnsureSize(kGLCounterSlotSize);
        m_Api.ClearBufferSubData(buffer->GetBuffer(), kGLBufferAtomicCounter, 0, kGLCounterSlotSize);
    }
    return buffer;
}

// Common path for dispatch inputs and outputs, draw buffers and random-write slots. It binds the
// storage buffer, queues the barriers for its last write, and then binds its counter if one is
// given.
void ComputeGLES::BindBuffer(ComputeBufferID id, int binding, int counterBinding, int counterOffset, bool resetCounter, bool inUse,
                             bool written)
{
    ComputeBufferGLES* record = Find(id);
    if (record == nullptr || binding < 0 || binding >= kGLMaxShaderStorageBindings)
        return;
    m_Api.BindShaderStorageBuffer(binding, record->buffer->GetBuffer());
    if (inUse)
        record->buffer->RecordRender();
    // Must read lastWrite before the written branch replaces it: the barrier is for the previous
    // write, not for the one about to happen.
    m_Barriers.AddPending(record->lastWrite, kGLBarrierShaderStorage);
    // The buffer may also feed an indirect draw, which reads its arguments outside shaders and
    // needs a barrier bit of its own.
    if ((record->flags & kComputeBufferDrawIndirect) != 0)
        m_Barriers.AddPending(record->lastWrite, kGLBarrierCommand);
    if (written)
    {
        record->lastWrite = m_Barriers.GetWriteStamp();
        record->buffer->RecordUpdate();
    }
    // Buffers without a counter end here. A counter takes 4 bytes of a 1024-byte slot, so 1020 is
    // the last offset that fits.
    if (counterBinding < 0 || counterOffset < 0 || counterBinding >= std::min<int>(kGLCounterSlotCount, kGLMaxAtomicCounterBindings) ||
        counterOffset + 4 > kGLCounterSlotSize)
        return;
    // Remembered for CopyBufferCount and BeforeDraw, which know the buffer but not the program's
    // counter layout.
    record->counterBinding = counterBinding;
    record->counterOffset = counterOffset;
    DataBufferGLES* slot = GetCounterSlot(counterBinding);
    // Clears just this buffer's 4 bytes, leaving the other counters in the slot alone.
    if (resetCounter)
        m_Api.ClearBufferSubData(slot->GetBuffer(), kGLBufferAtomicCounter, counterOffset, 4);
    m_Api.BindAtomicCounterBuffer(counterBinding, slot->GetBuffer());
}

void ComputeGLES::NoteTextureSampled(TextureID textureID)
{
    // No texture was written after the newest image write: while that one needs no fetch
    // barrier, no texture does, and none is looked up.
    if (!m_Barriers.Needs(m_NewestImageWrite, kGLBarrierTextureFetch))
        return;
    const TextureGLES* texture = HasCompute() ? m_Textures.Find(textureID) : nullptr;
    if (texture != nullptr)
        m_Barriers.AddPending(texture->lastWrite, kGLBarrierTextureFetch);
}

// For operations that follow immediately, where a queued barrier would come too late. Without
// compute support no image writes are tracked, so the lookup is skipped.
void ComputeGLES::IssueTextureBarrier(TextureID textureID, int kind)
{
    const TextureGLES* texture = HasCompute() ? m_Textures.Find(textureID) : nullptr;
    if (texture != nullptr)
        m_Barriers.IssueNow(texture->lastWrite, kind);
}

void ComputeGLES::BindImageTexture(TextureID textureID, int unit)
{
    // Find hands out a const texture, but the write stamp below has to be stored in it.
    TextureGLES* texture = const_cast<TextureGLES*>(m_Textures.Find(textureID));
    if (texture == nullptr)
        return;
    const int format = texture->renderTextureFormat;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The range test comes first because the format is then used as an index into the capability
    // table.
    if (format < 0 || format >= GraphicsCaps::kRenderTextureFormatCount || !caps.supportsRandomWriteFormat[format])
    {
        WarningString("Bad render texture format for random writes: Not supported as GL image unit format.");
        return;
    }
    // As in BindBuffer, the barrier for the previous write is queued before the new stamp takes
    // its place.
    m_Barriers.AddPending(texture->lastWrite, kGLBarrierShaderImageAccess);
    texture->lastWrite = m_Barriers.GetWriteStamp();
    // Keeps the highest stamp of all image writes, which lets NoteTextureSampled return early
    // without a texture lookup.
    m_NewestImageWrite = std::max(m_NewestImageWrite, texture->lastWrite);
    const GLenum imageFormat = m_Api.formats.GetRow(m_Api.formats.GetRenderTextureFormatRow(format, false)).internalFormat;
    // Binds mip level 0 with all its layers (GL_TRUE makes GL ignore the layer argument), for
    // reading and writing.
    m_Api.gl.glBindImageTexture(static_cast<GLuint>(unit), texture->name, 0, GL_TRUE, 0, GL_READ_WRITE, imageFormat);
}

// --- Random-write targets and draws ---

void ComputeGLES::SetRandomWriteTexture(int index, TextureID textureID)
{
    if (index < 0 || index >= kGLRandomWriteTargetCount)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_RandomWrite[index].texture = textureID;
    // A slot holds a texture or a buffer, not both: setting one kind clears the other, here and in
    // SetRandomWriteBuffer.
    m_RandomWrite[index].buffer = 0;
    // The highest index bounds the loops over the slots, so draws without random writes loop over
    // nothing. Passing 0 as the texture empties the slot but still counts it as used until
    // ClearRandomWriteTargets.
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, index);
}

void ComputeGLES::SetRandomWriteBuffer(int index, ComputeBufferID bufferID)
{
    if (index < 0 || index >= kGLRandomWriteTargetCount)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_RandomWrite[index].buffer = bufferID;
    m_RandomWrite[index].texture = 0;
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, index);
}

// The slots' bindings go with them, so that later draws write into none of the targets.
void ComputeGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_HighestRandomWrite; ++i)
    {
        // The slot's index is also its image unit or storage binding, so i names the binding to
        // clear.
        if (HasCompute() && m_RandomWrite[i].texture != 0)
            m_Api.gl.glBindImageTexture(static_cast<GLuint>(i), 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_R8);
        else if (HasCompute() && m_RandomWrite[i].buffer != 0)
            m_Api.BindShaderStorageBuffer(i, 0);
        m_RandomWrite[i] = RandomWriteTarget();
    }
    m_HighestRandomWrite = -1;
}

void ComputeGLES::BeforeDraw()
{
    if (!HasCompute())
        return;
    // Runs for every draw, so each one gets fresh write stamps and a barrier against the writes of
    // the draw before it.
    for (int i = 0; i <= m_HighestRandomWrite; ++i)
    {
        if (m_RandomWrite[i].texture != 0)
            BindImageTexture(m_RandomWrite[i].texture, i);
        else if (m_RandomWrite[i].buffer != 0)
        {
            // The pixel program's counter of this buffer is not known here: the buffer's own counter binding is used.
            const ComputeBufferGLES* record = FindBuffer(m_RandomWrite[i].buffer);
            // A buffer that was not bound with a counter before passes -1 here and is bound
            // without one, so no counter is reset.
            const int counterBinding = record != nullptr ? record->counterBinding : -1;
            const int counterOffset = record != nullptr ? record->counterOffset : -1;
            BindBuffer(m_RandomWrite[i].buffer, i, counterBinding, counterOffset, true, false, true);
        }
    }
    // Comes after the loop so that barriers queued by the bindings above are issued before this
    // draw too.
    m_Barriers.FlushPending();
}

GLuint ComputeGLES::PrepareIndirectDraw(ComputeBufferID argumentsBuffer)
{
    ComputeBufferGLES* record = Find(argumentsBuffer);
    if (record == nullptr)
        return 0;
    // Arguments a dispatch wrote reach the draw through a command barrier.
    m_Barriers.AddPending(record->lastWrite, kGLBarrierCommand);
    // Takes effect at the flush in BeforeDraw, so that call has to come between this one and the
    // indirect draw.
    m_Barriers.SetMask(kGLBarrierMaskIndirect);
    return record->buffer->GetBuffer();
}
