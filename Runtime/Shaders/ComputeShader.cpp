/*
 * Turns a stored compute asset into device programs and constant buffers, then feeds them until
 * dispatch. AwakeFromLoad has CreateKernels pick the running device's variant and fill one runtime
 * record per kernel. The setters write into those records and into one block of constant data, and
 * DispatchComputeShader hands both to the device. Entry i of a record's resource arrays belongs to
 * entry i of the matching kernel list, so setters and dispatch look the variant up again and rely
 * on getting the one the records were made from. ComputeBuffer holds a device buffer by an
 * identifier, where 0 means none.
 */
#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ComputeShaderTransfer.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
const ProfilerInformation gDispatchMarker("Compute.Dispatch", kProfilerRender);

void AddComputeShaderRegistration(void*)
{
    AddCoreClassRegistration(&ComputeShader::RegisterClassCallbacks);
}

InitCleanupRegistration gComputeShaderRegistration(AddComputeShaderRegistration, nullptr);

bool IsGLFamily(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

// Levels 1 to 4 form one group and GetCompatibleVariant takes 6 to 13 as the other, so a variant
// of level 5 is chosen only by an exact match.
bool IsESLevel(int level)
{
    return level >= 1 && level <= 4;
}

// The first list of the variant that holds more entries than the runtime arrays, or null.
const char* FindOversizedList(const ComputeShaderVariant& variant)
{
    // The variant's own list is tested as well as the kernels' lists, because cbBindPoints,
    // m_CBSizes and m_CBOffsets are indexed by it. A list of exactly kMaxComputeResources entries
    // still fits.
    if (variant.constantBuffers.size() > kMaxComputeResources)
        return "constant buffers";
    for (const ComputeShaderKernel& kernel : variant.kernels)
    {
        if (kernel.cbs.size() > kMaxComputeResources)
            return "constant buffers";
        if (kernel.textures.size() > kMaxComputeResources)
            return "textures";
        if (kernel.builtinSamplers.size() > kMaxComputeResources)
            return "samplers";
        if (kernel.inBuffers.size() > kMaxComputeResources || kernel.outBuffers.size() > kMaxComputeResources)
            return "buffers";
    }
    return nullptr;
}

void ClearKernelRuntime(ComputeKernelRuntime& record)
{
    record.program = ComputeProgramHandle();
    for (int i = 0; i < kMaxComputeResources; ++i)
    {
        // Zero can be a real bind point, so -1 marks a constant buffer the kernel does not use;
        // DispatchComputeShader tests for it before clearing dirty bits.
        record.cbBindPoints[i] = -1;
        record.textureBindPoints[i] = 0;
        record.textureIDs[i] = 0;
        record.textureDims[i] = kTexDim2D;
        record.builtinSamplers[i] = 0;
        record.inBindPoints[i] = 0;
        record.inCounters[i] = ComputeBufferCounter();
        record.inBuffers[i] = 0;
        record.outBindPoints[i] = 0;
        record.outCounters[i] = ComputeBufferCounter();
        record.outBuffers[i] = 0;
        record.outTextures[i] = 0;
        record.outDims[i] = kTexDim2D;
    }
    record.uniforms.clear();
}
}

ComputeShader::ComputeShader(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

ComputeShader::~ComputeShader()
{
    // Frees only the memory held here. The device programs and constant buffers are destroyed in
    // MainThreadCleanup, which has to run before this.
    FreeRuntimeData();
}

void ComputeShader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // DestroyKernels needs the handles and the buffer count that FreeRuntimeData drops, so it goes
    // first. Loading again also loses the values, textures and buffers that were set before, since
    // the records start afresh.
    DestroyKernels();
    FreeRuntimeData();
    CreateKernels();
}

void ComputeShader::MainThreadCleanup()
{
    DestroyKernels();
    Super::MainThreadCleanup();
}

// With kGfxRendererCount the device's renderer and, on the GL family, its context level replace
// the arguments. An explicit GL request accepts only its exact level; outside the GL family the
// level is not compared at all.
ComputeShaderVariant& ComputeShader::GetCompatibleVariant(int renderer, int level)
{
    const bool automatic = renderer == kGfxRendererCount;
    bool esDevice = false;
    if (automatic)
    {
        renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
        if (IsGLFamily(renderer))
        {
            level = GetRealGfxDevice().GetContextLevel();
            esDevice = IsESLevel(level);
        }
    }
    if (IsGLFamily(renderer))
    {
        ComputeShaderVariant* best = nullptr;
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.targetRenderer != renderer)
                continue;
            if (variant.targetLevel == level)
                return variant;
            const bool compatible = esDevice ? IsESLevel(variant.targetLevel) : variant.targetLevel >= 6 && variant.targetLevel <= 13;
            // Keeps the highest level below the device's own. For a device of level 9 and variants
            // of levels 7, 8 and 10, 7 is taken first, 8 replaces it and 10 is passed over, so 8
            // is answered.
            if (automatic && compatible && variant.targetLevel < level && (best == nullptr || variant.targetLevel > best->targetLevel))
                best = &variant;
        }
        if (best != nullptr)
            return *best;
    }
    else
    {
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.targetRenderer == renderer)
                return variant;
        }
    }
    // Appending can move the whole vector, so a reference from an earlier call may not outlive
    // this one. The same request finds the appended entry next time, so it does not add another.
    m_Variants.emplace_back();
    m_Variants.back().targetRenderer = renderer;
    m_Variants.back().targetLevel = level;
    return m_Variants.back();
}

void ComputeShader::CreateKernels()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    ComputeShaderVariant& variant = GetCompatibleVariant(kGfxRendererCount, 0);
    // The runtime arrays have room for 16 entries per list: a larger asset is refused whole.
    if (const char* list = FindOversizedList(variant))
    {
        ErrorString(Format("ComputeShader '%s' uses more than %d %s in a kernel; its kernels are not created", GetName(),
                           static_cast<int>(kMaxComputeResources), list).c_str());
        return;
    }
    // The stored constant buffers leave the variant itself, before any program is resolved. While
    // the list stays empty, SetValueParam finds no constant buffer and goes on to the loose
    // uniforms.
    if (IsGLFamily(device.GetRenderer()))
        variant.constantBuffers.clear();

    m_Kernels.resize(variant.kernels.size());
    for (size_t k = 0; k < variant.kernels.size(); ++k)
    {
        ComputeShaderKernel& kernel = variant.kernels[k];
        ComputeKernelRuntime& record = m_Kernels[k];
        ClearKernelRuntime(record);
        record.program = device.CreateComputeProgram(kernel.code.data(), kernel.code.size());
        device.ResolveComputeProgramResources(record.program, kernel, variant.constantBuffers, record.uniforms, variant.resourcesResolved);
        // Tested again because resolving can lengthen the lists; the copy loops below index fixed
        // arrays without a check of their own.
        if (const char* list = FindOversizedList(variant))
        {
            // The device found more than the arrays hold: the kernels are refused after all.
            ErrorString(Format("ComputeShader '%s' uses more than %d %s in a kernel; its kernels are not created", GetName(),
                               static_cast<int>(kMaxComputeResources), list).c_str());
            // Only records 0 to k have been given a program. If kernel 1 of 4 fails, the list
            // shrinks to two records, and DestroyKernels passes just those to the device.
            m_Kernels.resize(k + 1);
            DestroyKernels();
            FreeRuntimeData();
            return;
        }
        for (const ComputeShaderResource& cb : kernel.cbs)
        {
            // The kernel lists its own constant buffers, but cbBindPoints follows the variant's
            // list, so they are matched by name. In a variant with buffers A, B and C, a kernel
            // that uses only C at bind point 0 gets -1, -1, 0.
            for (size_t i = 0; i < variant.constantBuffers.size(); ++i)
            {
                if (variant.constantBuffers[i].name == cb.name)
                {
                    record.cbBindPoints[i] = cb.bindPoint;
                    break;
                }
            }
        }
        for (size_t i = 0; i < kernel.textures.size(); ++i)
            record.textureBindPoints[i] = kernel.textures[i].bindPoint;
        // Two 16-bit halves share one word: sampler 2 at bind point 3 becomes 0x00020003. The mask
        // keeps a negative bind point from overwriting the sampler half.
        for (size_t i = 0; i < kernel.builtinSamplers.size(); ++i)
            record.builtinSamplers[i] = (static_cast<uint32_t>(kernel.builtinSamplers[i].sampler) << 16) |
                                        (static_cast<uint32_t>(kernel.builtinSamplers[i].bindPoint) & 0xFFFFu);
        for (size_t i = 0; i < kernel.inBuffers.size(); ++i)
        {
            record.inBindPoints[i] = kernel.inBuffers[i].bindPoint;
            record.inCounters[i] = kernel.inBuffers[i].counter;
        }
        for (size_t i = 0; i < kernel.outBuffers.size(); ++i)
        {
            // The texture bit is cleared so that each output starts out as a buffer;
            // SetTextureParam sets the bit when a texture is bound there.
            record.outBindPoints[i] = static_cast<uint32_t>(kernel.outBuffers[i].bindPoint) & ~kComputeOutputTextureBit;
            record.outCounters[i] = kernel.outBuffers[i].counter;
        }
    }

    m_ConstantBufferCount = static_cast<int>(variant.constantBuffers.size());
    int total = 0;
    // Lays the buffers end to end in m_ConstantData. Sizes 64, 16 and 48 get offsets 0, 64 and 80,
    // for a total of 128 bytes; a negative size counts as 0.
    for (int i = 0; i < m_ConstantBufferCount; ++i)
    {
        m_CBSizes[i] = std::max(variant.constantBuffers[i].byteSize, 0);
        m_CBOffsets[i] = total;
        total += m_CBSizes[i];
    }
    m_ConstantData.assign(static_cast<size_t>(total), 0);
    // No buffer starts dirty: a bit is set only when SetValueParam writes into that buffer's
    // zeroed block.
    m_DirtyMask = 0;
    device.CreateComputeConstantBuffers(m_ConstantBufferCount, m_CBSizes, m_CBHandles);
}

// Releases device objects but leaves m_Kernels and m_ConstantBufferCount in place, so
// FreeRuntimeData has to follow if the shader stays in use.
void ComputeShader::DestroyKernels()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    for (ComputeKernelRuntime& record : m_Kernels)
    {
        device.DestroyComputeProgram(record.program);
        record.uniforms.clear();
    }
    device.DestroyComputeConstantBuffers(m_ConstantBufferCount, m_CBHandles);
}

void ComputeShader::FreeRuntimeData()
{
    m_Kernels.clear();
    m_ConstantData.clear();
    m_ConstantBufferCount = 0;
    m_DirtyMask = 0;
}

int ComputeShader::FindKernel(int name) const
{
    // The cast is needed because the lookup may append an empty variant, even from this const
    // method.
    const ComputeShaderVariant& variant = const_cast<ComputeShader*>(this)->GetCompatibleVariant(kGfxRendererCount, 0);
    // Bounded by both lists: a refused variant still describes its kernels but has no records, and
    // an index into it would be of no use to dispatch.
    for (size_t i = 0; i < variant.kernels.size() && i < m_Kernels.size(); ++i)
    {
        if (variant.kernels[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// The pointer holds only until the kernels are made again or freed.
const ComputeKernelRuntime* ComputeShader::GetKernelRuntime(int kernel) const
{
    return kernel >= 0 && kernel < GetKernelCount() ? &m_Kernels[kernel] : nullptr;
}

// Looks for the name in the constant buffers first and stops at the first match; only a name found
// in none of them reaches the loose uniforms. Null data or a size of 0 or less does nothing.
void ComputeShader::SetValueParam(int name, int byteCount, const void* data)
{
    if (data == nullptr || byteCount <= 0)
        return;
    const ComputeShaderVariant& variant = GetCompatibleVariant(kGfxRendererCount, 0);
    for (int i = 0; i < m_ConstantBufferCount && i < static_cast<int>(variant.constantBuffers.size()); ++i)
    {
        for (const ComputeShaderParam& param : variant.constantBuffers[i].params)
        {
            if (param.name != name)
                continue;
            const int size = m_CBSizes[i];
            // The limit is the end of the constant buffer. With a size of 64 and an offset of 48,
            // 16 bytes fit while 20 are dropped whole, leaving the dirty bit alone and not trying
            // the uniforms.
            if (param.offset < 0 || param.offset >= size || param.offset + byteCount > size)
                return;
            // One bit per constant buffer: CreateKernels refuses more than kMaxComputeResources,
            // so the shift stays within the 32 bits. The data itself waits here until a dispatch.
            m_DirtyMask |= 1u << i;
            std::memcpy(m_ConstantData.data() + m_CBOffsets[i] + param.offset, data, static_cast<size_t>(byteCount));
            return;
        }
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Loose uniforms belong to a program, so each kernel that declares the name gets the value. It
    // goes to the device now, not at dispatch.
    for (ComputeKernelRuntime& record : m_Kernels)
    {
        for (const ComputeShaderParam& uniform : record.uniforms)
        {
            if (uniform.name == name)
                device.SetComputeUniformParam(record.program, uniform, byteCount, data);
        }
    }
}

// A name may be both an input texture and an output, so both lists are searched. Each input entry
// with the name takes the texture, while the output search stops at its first match.
void ComputeShader::SetTextureParam(unsigned kernel, int name, TextureID textureID, TextureDimension dim)
{
    if (kernel >= m_Kernels.size())
        return;
    const ComputeShaderKernel& description = GetCompatibleVariant(kGfxRendererCount, 0).kernels[kernel];
    ComputeKernelRuntime& record = m_Kernels[kernel];
    for (size_t i = 0; i < description.textures.size(); ++i)
    {
        if (description.textures[i].name == name)
        {
            record.textureIDs[i] = textureID;
            record.textureDims[i] = dim;
        }
    }
    for (size_t i = 0; i < description.outBuffers.size(); ++i)
    {
        if (description.outBuffers[i].name == name)
        {
            record.outTextures[i] = textureID;
            record.outDims[i] = dim;
            // The bit tells the device to read outTextures rather than outBuffers for this slot.
            // The buffer identifier stays stored, so the latest of SetTextureParam and
            // SetBufferParam decides.
            record.outBindPoints[i] |= kComputeOutputTextureBit;
            break;
        }
    }
}

// Binds the first input and the first output of that name. An unknown name or kernel index changes
// nothing and logs nothing.
void ComputeShader::SetBufferParam(unsigned kernel, int name, ComputeBufferID bufferID)
{
    if (kernel >= m_Kernels.size())
        return;
    const ComputeShaderKernel& description = GetCompatibleVariant(kGfxRendererCount, 0).kernels[kernel];
    ComputeKernelRuntime& record = m_Kernels[kernel];
    for (size_t i = 0; i < description.inBuffers.size(); ++i)
    {
        if (description.inBuffers[i].name == name)
        {
            record.inBuffers[i] = bufferID;
            break;
        }
    }
    for (size_t i = 0; i < description.outBuffers.size(); ++i)
    {
        if (description.outBuffers[i].name == name)
        {
            record.outBuffers[i] = bufferID;
            // Turns the slot back into a buffer output if a texture was bound there before.
            record.outBindPoints[i] &= ~kComputeOutputTextureBit;
            break;
        }
    }
}

void ComputeShader::DispatchComputeShader(unsigned kernel, int x, int y, int z)
{
    if (!GetGraphicsCaps().hasComputeShaders)
    {
        ErrorString("Platform does not support compute shaders");
        return;
    }
    if (kernel >= m_Kernels.size())
        return;
    // The sample lasts until the method returns, so it covers the uploads as well as the dispatch.
    ProfilerAutoSample sample(&gDispatchMarker, GetInstanceID());
    const ComputeShaderKernel& description = GetCompatibleVariant(kGfxRendererCount, 0).kernels[kernel];
    const ComputeKernelRuntime& record = m_Kernels[kernel];
    GfxDevice& device = GetGfxDevice();

    // The update carries pointers into this shader and the kernel's record, so neither may change
    // before the device call returns. Constants and resources both go out before the dispatch that
    // reads them.
    ComputeConstantBufferUpdate update;
    update.count = m_ConstantBufferCount;
    update.handles = m_CBHandles;
    update.dirtyMask = m_DirtyMask;
    update.dataSize = static_cast<int>(m_ConstantData.size());
    update.data = m_ConstantData.data();
    update.sizes = m_CBSizes;
    update.offsets = m_CBOffsets;
    update.bindPoints = record.cbBindPoints;
    device.UpdateComputeConstantBuffers(update);

    ComputeDispatchResources resources;
    // The counts come from the variant's lists while the arrays come from the record; only that
    // many leading entries are in use.
    resources.textureCount = static_cast<int>(description.textures.size());
    resources.textureIDs = record.textureIDs;
    resources.textureDims = record.textureDims;
    resources.textureBindPoints = record.textureBindPoints;
    resources.samplerCount = static_cast<int>(description.builtinSamplers.size());
    resources.samplers = record.builtinSamplers;
    resources.inputCount = static_cast<int>(description.inBuffers.size());
    resources.inputBuffers = record.inBuffers;
    resources.inputBindPoints = record.inBindPoints;
    resources.inputCounters = record.inCounters;
    resources.outputCount = static_cast<int>(description.outBuffers.size());
    resources.outputBuffers = record.outBuffers;
    resources.outputTextures = record.outTextures;
    resources.outputDims = record.outDims;
    resources.outputBindPoints = record.outBindPoints;
    resources.outputCounters = record.outCounters;
    device.UpdateComputeResources(resources);

    device.DispatchComputeProgram(record.program, x, y, z);
    // Buffers this kernel does not bind stay dirty for the next kernel that does.
    for (int i = 0; i < m_ConstantBufferCount; ++i)
    {
        // With buffers 0 and 1 dirty the mask is 3; a kernel that binds only buffer 0 leaves it at
        // 2.
        if (record.cbBindPoints[i] >= 0)
            m_DirtyMask &= ~(1u << i);
    }
}

// --- ComputeBuffer ---

ComputeBuffer::ComputeBuffer(int count, int stride, uint32_t type)
    : m_Count(std::max(count, 0))
    , m_Stride(std::max(stride, 0))
    , m_Type(type)
    , m_ID(0)
{
    // Without a device the identifier stays 0, which turns SetData, GetData, CopyCount and Release
    // into no-ops.
    if (!IsGfxDevice())
        return;
    m_ID = GetRealGfxDevice().CreateComputeBufferID();
    GetGfxDevice().CreateComputeBuffer(m_ID, m_Count, m_Stride, m_Type);
}

void ComputeBuffer::Release()
{
    if (m_ID == 0 || !IsGfxDevice())
        return;
    // The buffer is destroyed before its identifier is given back, so the number cannot be handed
    // out while the buffer still uses it. Setting m_ID to 0 then lets the destructor call Release
    // again without effect.
    GetGfxDevice().DestroyComputeBuffer(m_ID);
    GetRealGfxDevice().FreeComputeBufferID(m_ID);
    m_ID = 0;
}

int ComputeBuffer::ClampSize(int size) const
{
    // Answers before the remainder below would divide by zero.
    if (m_Stride == 0)
        return 0;
    // The product is taken in 64 bits so that it cannot overflow an int. For 10 elements of 12
    // bytes the capacity is 120: a size of 50 gives 48, a size of 500 gives 120.
    const int64_t capacity = static_cast<int64_t>(m_Count) * m_Stride;
    const int64_t bytes = std::min<int64_t>(capacity, size);
    return static_cast<int>(bytes - bytes % m_Stride);
}

void ComputeBuffer::SetData(const void* data, int size)
{
    if (data == nullptr || size <= 0 || m_ID == 0)
        return;
    // A size smaller than one element clamps to 0, and the device is still called with 0 bytes.
    GetGfxDevice().SetComputeBufferData(m_ID, data, ClampSize(size));
}

void ComputeBuffer::GetData(void* destination, int size)
{
    if (destination == nullptr || size <= 0 || m_ID == 0)
        return;
    GetGfxDevice().GetComputeBufferData(m_ID, destination, ClampSize(size));
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int offset)
{
    if (source == nullptr || destination == nullptr || source->m_ID == 0 || destination->m_ID == 0)
        return;
    // Only append and counter buffers have a count to copy; for a source of another type the call
    // does nothing and logs nothing.
    if ((source->m_Type & (kComputeBufferAppend | kComputeBufferCounter)) == 0)
        return;
    GetGfxDevice().CopyComputeBufferCount(source->m_ID, destination->m_ID, offset);
}

// --- Stored form: the byte-swapped write is not supported and writes nothing ---

void ComputeShader::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
// The supported directions share one Transfer under the same root name, so the reading and writing
// layouts cannot drift apart.
void ComputeShader::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void ComputeShader::VirtualRedirectTransfer(SafeBinaryRead& transfer)         { transfer.Transfer(*this, "Base"); }
void ComputeShader::VirtualRedirectTransfer(ProxyTransfer& transfer)          { transfer.Transfer(*this, "Base"); }
void ComputeShader::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }
TOLVA_IMPLEMENT_OBJECT_STREAMED_READ_SERIALIZE(ComputeShader)
