/*
 * Edits a mesh's vertex channels, triangle indices, skin weights and blend shapes, and keeps the
 * state derived from them in step. Geometry sits in a block behind m_SharedData, so setters call
 * UnshareMeshData before writing and must take references into the block after that call, not
 * before. Per-channel setters then shape the storage with EnsureChannel, fill it with
 * CopyIntoChannel and report through SetChannelsDirty, which flags buffers for upload, drops
 * caches and notifies users. Indices take a parallel path: SetIndicesComplex validates,
 * SetIndexData splices the bytes, and the submesh's vertex range and bounds are derived from the
 * result. A state flag records whether byte colors are currently stored with red and blue swapped,
 * and it must change together with the bytes.
 */
#include "Runtime/Graphics/Meshes/Mesh.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexFormatConversion.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Indices are stored in 16 bits. With 65535 vertices the highest index is 65534, so every vertex
// stays addressable.
const uint32_t kMaxVertexCount = 65535;
// Property names used in error messages, indexed by UV set: set 0 is "uv", set 2 is "uv3".
const char* const kUvNames[4] = {"uv", "uv2", "uv3", "uv4"};

// Assembles the index from two bytes, low byte first, so the byte buffer needs no 16-bit alignment
// and the result doesn't depend on the CPU's byte order. Bytes 0x34, 0x12 give 0x1234.
uint16_t ReadIndex(const uint8_t* bytes, size_t i)
{
    return uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

// Counterpart of ReadIndex with the same byte order. Bits above the low 16 are dropped, so the
// caller has to range-check the value first.
void WriteIndex(uint8_t* bytes, size_t i, uint32_t value)
{
    bytes[2 * i] = uint8_t(value);
    bytes[2 * i + 1] = uint8_t(value >> 8);
}

void CopyBytes(uint8_t* destination, const uint8_t* source, size_t count)
{
    // Empty arrays may hand out a null data pointer, and memcpy requires valid pointers even for
    // zero bytes.
    if (count > 0)
        std::memcpy(destination, source, count);
}

// Exchanges bytes 0 and 2 of each color in place, stepping by stride so that interleaved
// attributes are left alone. Running it twice restores the original order, which is why one
// function serves both directions.
void SwapRedBlue(uint8_t* color, uint32_t stride, uint32_t count)
{
    for (uint32_t v = 0; v < count; ++v, color += stride)
        std::swap(color[0], color[2]);
}
}

// Common last step of an edit. Users are notified even when the mask is 0 and the indices are
// unchanged, so call it once the data is in its final state.
void Mesh::SetChannelsDirty(uint32_t channelMask, bool indicesDirty)
{
    if (channelMask != 0)
        m_StateFlags |= kVertexBuffersDirty;
    if (indicesDirty)
        m_StateFlags |= kIndexBufferDirty;
    // The bone bounds and the collision mesh depend on positions and triangles only; a change to
    // normals, UVs or colors leaves them valid.
    if ((channelMask & (1u << kShaderChannelVertex)) != 0 || indicesDirty)
    {
        m_CachedBonesAABB.clear();
        m_CollisionMesh.VertexDataHasChanged();
    }
    NotifyObjectUsers(kDidModifyMesh);
}

// Guarantees that the channel exists with exactly this format and dimension, and does nothing if
// it already does. It modifies m_SharedData directly, so callers unshare first. Contents aren't
// converted for the caller's benefit: callers that need particular values write the whole channel
// afterwards.
void Mesh::EnsureChannel(ShaderChannel channel, ChannelFormatDimension format)
{
    VertexData& data = m_SharedData->vertexData;
    const ChannelInfo& info = data.GetChannel(channel);
    if (data.HasChannel(channel) && info.format == format.format && info.dimension == format.dimension)
        return;
    // Resize takes a full table of formats indexed by channel, so the defaults are copied and only
    // the requested entry is replaced.
    ChannelFormatDimension formats[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    formats[channel] = format;
    data.Resize(data.GetVertexCount(), 1u << channel, 0, CalculateStreamsLayout(), formats);
}

bool Mesh::CheckChannelArraySize(size_t count, const char* name) const
{
    if (count == GetVertexCount())
        return true;
    ErrorString(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name).c_str());
    return false;
}

// Writes one element per vertex. The channel must already exist with a format of elementSize
// bytes, and source must hold at least GetVertexCount() elements; neither is checked here.
void Mesh::CopyIntoChannel(ShaderChannel channel, const void* source, size_t elementSize)
{
    VertexData& data = m_SharedData->vertexData;
    uint8_t* destination = data.GetChannelDataPtr(channel);
    const uint32_t stride = data.GetChannelStride(channel);
    const uint8_t* from = static_cast<const uint8_t*>(source);
    // A stride equal to the element size means the values are contiguous, so one block copy does
    // the job. Otherwise other attributes lie between them: with stride 24 and 12-byte elements,
    // vertex 2 is written at bytes 48 to 59 and bytes 60 to 71 are skipped.
    if (stride == elementSize)
    {
        std::memcpy(destination, from, elementSize * data.GetVertexCount());
        return;
    }
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        std::memcpy(destination + size_t(v) * stride, from + v * elementSize, elementSize);
}

namespace
{
// Copies the first elements of an array into a channel, as many as both have.
template<class T>
void CopyStoredArray(VertexData& data, ShaderChannel channel, const dynamic_array<T>& values)
{
    if (!data.HasChannel(channel))
        return;
    uint8_t* destination = data.GetChannelDataPtr(channel);
    const uint32_t stride = data.GetChannelStride(channel);
    // The array may be shorter or longer than the vertex count. Taking the smaller number keeps
    // both the read and the write in range; surplus elements are ignored.
    const size_t count = std::min<size_t>(values.size(), data.GetVertexCount());
    for (size_t v = 0; v < count; ++v)
        std::memcpy(destination + v * stride, &values[v], sizeof(T));
}
}

// Rebuilds the vertex data from separate arrays. The non-empty arrays decide which channels exist,
// while the positions array alone decides the vertex count, so without positions nothing is copied
// from the others.
void Mesh::LoadStoredVertexArrays(const StoredVertexArrays& arrays)
{
    uint32_t channels = 0;
    if (!arrays.vertices.empty())
        channels |= 1u << kShaderChannelVertex;
    if (!arrays.normals.empty())
        channels |= 1u << kShaderChannelNormal;
    if (!arrays.colors.empty())
        channels |= 1u << kShaderChannelColor;
    if (!arrays.uv.empty())
        channels |= 1u << kShaderChannelTexCoord0;
    if (!arrays.uv1.empty())
        channels |= 1u << kShaderChannelTexCoord1;
    if (!arrays.tangents.empty())
        channels |= 1u << kShaderChannelTangent;
    ResizeVertices(static_cast<uint32_t>(arrays.vertices.size()), channels);
    // Taken after ResizeVertices, which may unshare the mesh and so change what m_SharedData
    // refers to.
    VertexData& data = m_SharedData->vertexData;
    CopyStoredArray(data, kShaderChannelVertex, arrays.vertices);
    CopyStoredArray(data, kShaderChannelNormal, arrays.normals);
    CopyStoredArray(data, kShaderChannelColor, arrays.colors);
    CopyStoredArray(data, kShaderChannelTexCoord0, arrays.uv);
    CopyStoredArray(data, kShaderChannelTexCoord1, arrays.uv1);
    CopyStoredArray(data, kShaderChannelTangent, arrays.tangents);
}

// Replaces all positions and resizes the mesh to match. All checks come before UnshareMeshData, so
// a rejected call leaves the mesh as it was.
bool Mesh::SetVertices(const Vector3f* positions, size_t count)
{
    if (count > kMaxVertexCount)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return false;
    }
    if (count > 0 && positions == nullptr)
    {
        ErrorStringObject("Mesh.vertices is null while a vertex count is given.", GetInstanceID());
        return false;
    }
    const uint32_t oldCount = GetVertexCount();
    // Shrinking must not strand existing triangles. Going from 8 to 4 vertices fails if any stored
    // index is 4 or more, and going to 0 fails as long as any index is stored. Growing can't
    // invalidate an index, so the scan is skipped.
    if (count < oldCount && !m_SharedData->indexBuffer.empty() && !ValidateVertexCount(uint32_t(count), nullptr, 0))
    {
        ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.", GetInstanceID());
        return false;
    }
    UnshareMeshData();
    VertexData& data = m_SharedData->vertexData;
    if (count != oldCount)
    {
        // The other channels have no supplied values for added vertices. Growing from 4 to 6 gives
        // vertices 4 and 5 defaults in those channels; positions are left out because they are
        // overwritten below.
        const uint32_t others = data.GetChannelMask() & ~(1u << kShaderChannelVertex);
        ResizeVertices(uint32_t(count), data.GetChannelMask() | (1u << kShaderChannelVertex));
        if (oldCount != 0 && count > oldCount && others != 0)
            data.InitChannelsToDefault(oldCount, uint32_t(count) - oldCount, others);
    }
    // Needed even when the count is unchanged, since the position channel may be absent or stored
    // in another format.
    EnsureChannel(kShaderChannelVertex, kDefaultChannelFormats[kShaderChannelVertex]);
    if (count > 0)
        CopyIntoChannel(kShaderChannelVertex, positions, sizeof(Vector3f));
    SetChannelsDirty(1u << kShaderChannelVertex, false);
    // Bounds are recomputed only when the count changes. New positions at the same count leave the
    // stored bounds untouched.
    if (count != oldCount)
    {
        RecalculateBoundsInternal();
        NotifyBoundsChanged();
    }
    return true;
}

// Shared path for float channels. A null or empty array removes the channel, while an array of the
// wrong length logs an error and keeps the old values. elementSize must match the byte size
// described by format, because the copy trusts it.
void Mesh::SetChannelValues(ShaderChannel channel, ChannelFormatDimension format, const void* values, size_t elementSize, size_t count, const char* name)
{
    UnshareMeshData();
    if (values == nullptr || count == 0)
    {
        RemoveChannel(channel);
        SetChannelsDirty(1u << channel, false);
        return;
    }
    if (!CheckChannelArraySize(count, name))
        return;
    EnsureChannel(channel, format);
    CopyIntoChannel(channel, values, elementSize);
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetNormals(const Vector3f* normals, size_t count)
{
    SetChannelValues(kShaderChannelNormal, kDefaultChannelFormats[kShaderChannelNormal], normals, sizeof(Vector3f), count, "normals");
}

void Mesh::SetTangents(const Vector4f* tangents, size_t count)
{
    SetChannelValues(kShaderChannelTangent, kDefaultChannelFormats[kShaderChannelTangent], tangents, sizeof(Vector4f), count, "tangents");
}

// Accepts UV sets 0 to 3 with 1 to 4 floats per vertex and silently ignores anything else. The
// channel is found by adding the set number to the first UV channel, so the four enum values must
// stay consecutive. Dimension 3 makes each element 12 bytes.
void Mesh::SetUv(int uvSet, const float* uvs, int dimension, size_t count)
{
    if (uvSet < 0 || uvSet > 3 || dimension < 1 || dimension > 4)
        return;
    SetChannelValues(ShaderChannel(kShaderChannelTexCoord0 + uvSet), ChannelFormatDimension{kChannelFormatFloat, uint8_t(dimension)}, uvs,
                     sizeof(float) * dimension, count, kUvNames[uvSet]);
}

void Mesh::SetUv(int uvSet, const Vector2f* uvs, size_t count)
{
    // The cast relies on Vector2f being exactly two packed floats.
    SetUv(uvSet, reinterpret_cast<const float*>(uvs), 2, count);
}

// Stores byte colors given in red-first order, swapping them if the graphics device wants blue
// first.
void Mesh::SetColors(const ColorRGBA32* colors, size_t count)
{
    UnshareMeshData();
    if (colors == nullptr || count == 0)
    {
        RemoveChannel(kShaderChannelColor);
        // With no colors left the flag must go too, or later byte colors could be taken for
        // swapped ones.
        m_StateFlags &= ~kVertexColorsSwizzled;
        SetChannelsDirty(1u << kShaderChannelColor, false);
        return;
    }
    if (!CheckChannelArraySize(count, "colors"))
        return;
    EnsureChannel(kShaderChannelColor, ChannelFormatDimension{kChannelFormatColor, 4});
    CopyIntoChannel(kShaderChannelColor, colors, sizeof(ColorRGBA32));
    const bool swizzle = GetGraphicsCaps().needsToSwizzleVertexColors;
    if (swizzle)
    {
        VertexData& data = m_SharedData->vertexData;
        SwapRedBlue(data.GetChannelDataPtr(kShaderChannelColor), data.GetChannelStride(kShaderChannelColor), data.GetVertexCount());
    }
    // The whole channel was just overwritten, so the flag is set to the new state rather than
    // toggled; its previous value no longer describes anything.
    SetVertexColorsSwizzled(swizzle);
    SetChannelsDirty(1u << kShaderChannelColor, false);
}

// Stores colors as four floats. These are never swapped, because the swap works on single bytes.
void Mesh::SetColors(const ColorRGBAf* colors, size_t count)
{
    UnshareMeshData();
    if (colors == nullptr || count == 0)
    {
        // The cast selects the byte-color overload, which does the removal and clears the flag.
        SetColors(static_cast<const ColorRGBA32*>(nullptr), 0);
        return;
    }
    if (!CheckChannelArraySize(count, "colors"))
        return;
    m_StateFlags &= ~kVertexColorsSwizzled;
    EnsureChannel(kShaderChannelColor, ChannelFormatDimension{kChannelFormatFloat, 4});
    CopyIntoChannel(kShaderChannelColor, colors, sizeof(ColorRGBAf));
    SetChannelsDirty(1u << kShaderChannelColor, false);
}

void Mesh::SetVertexColorsSwizzled(bool swizzled)
{
    if (swizzled)
        m_StateFlags |= kVertexColorsSwizzled;
    else
        m_StateFlags &= ~kVertexColorsSwizzled;
}

// Toggles the stored order of byte colors and the flag with it. Float colors are skipped:
// exchanging bytes 0 and 2 there would corrupt the red component.
void Mesh::SwizzleVertexColors()
{
    VertexData& data = m_SharedData->vertexData;
    if (!data.HasChannel(kShaderChannelColor) || data.GetChannel(kShaderChannelColor).format != kChannelFormatColor || data.GetDataPtr() == nullptr)
        return;
    UnshareMeshData();
    // Fetched again after unsharing so that the swap hits this mesh's own data and not the block
    // seen through the earlier reference.
    VertexData& own = m_SharedData->vertexData;
    SwapRedBlue(own.GetChannelDataPtr(kShaderChannelColor), own.GetChannelStride(kShaderChannelColor), own.GetVertexCount());
    SetVertexColorsSwizzled(!GetVertexColorsSwizzled());
}

void Mesh::UnswizzleVertexColors()
{
    if (GetVertexColorsSwizzled())
        SwizzleVertexColors();
    // SwizzleVertexColors returns early when there are no byte colors to swap; clearing here
    // ensures the flag is off in that case as well.
    m_StateFlags &= ~kVertexColorsSwizzled;
}

void Mesh::SetHideFromRuntimeStats(bool hide)
{
    if (hide)
        m_StateFlags |= kHideFromRuntimeStats;
    else
        m_StateFlags &= ~kHideFromRuntimeStats;
}

// Takes one influence per vertex, or none to remove skinning. The skin cache is dropped before the
// count is checked, so even a rejected call clears it, though the stored weights survive.
bool Mesh::SetBoneWeights(const BoneInfluence* influences, size_t count)
{
    UnshareMeshData();
    ClearSkinCache();
    if (count == 0)
    {
        m_SharedData->skin.clear();
        return true;
    }
    if (count != GetVertexCount() || influences == nullptr)
    {
        ErrorStringObject("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", GetInstanceID());
        return false;
    }
    m_SharedData->skin.assign(influences, influences + count);
    NotifyObjectUsers(kDidModifyMesh);
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* poses, size_t count)
{
    UnshareMeshData();
    // A null pointer with a nonzero count would form an invalid range; forcing the count to 0
    // turns the call into a clear.
    if (poses == nullptr)
        count = 0;
    m_SharedData->bindposes.assign(poses, poses + count);
}

namespace
{
// One hook shared by all meshes; null means nobody asked to be told before a change.
Mesh::WillModifyUserFunc gWillModifyMeshUser = nullptr;
}

void Mesh::SetWillModifyUserFunc(WillModifyUserFunc func)
{
    gWillModifyMeshUser = func;
}

// Exchanges the shapes with the caller's, who gets the previous ones back in the same object. The
// hook runs for each user before the swap, while the old shapes are still in place, and the
// ordinary notification follows once the new ones are visible.
void Mesh::SwapBlendShapeData(BlendShapeData& shapes)
{
    if (gWillModifyMeshUser != nullptr)
        for (ListNode<Object>& user : m_ObjectUsers)
            gWillModifyMeshUser(*user.GetData());
    UnshareMeshData();
    std::swap(m_Shapes, shapes);
    NotifyObjectUsers(kDidModifyMesh);
}

// Overwrites a run of whole vertices in one stream. elementSize must equal the stream's stride, so
// every channel interleaved in that stream is replaced together. destOffset and count are in
// vertices, not bytes.
bool Mesh::SetVertexData(const void* data, size_t elementSize, size_t count, size_t destOffset, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
    {
        ErrorStringObject("Invalid stream index in SetVertexData", GetInstanceID());
        return false;
    }
    const StreamInfo& info = GetVertexData().GetStream(stream);
    if (elementSize != info.stride)
    {
        ErrorString(Format("Array in SetVertexData() has wrong element size. Got %zu but expected %d.", elementSize, int(info.stride)).c_str());
        return false;
    }
    const uint32_t vertexCount = GetVertexCount();
    // Must precede the count check: the values are unsigned, so vertexCount - destOffset would
    // wrap to a huge number if the offset were larger. An offset equal to the vertex count is
    // allowed, but only with a count of 0.
    if (destOffset > vertexCount)
    {
        ErrorStringObject("Invalid destOffset in SetVertexDataRange()", GetInstanceID());
        return false;
    }
    // Comparing with the remaining room avoids the overflow that destOffset + count could have.
    // With 10 vertices and offset 8, a count of 3 exceeds the 2 left and is refused.
    if (count > vertexCount - destOffset || (count > 0 && (data == nullptr || !HasVertexData())))
    {
        ErrorStringObject("Invalid count in SetVertexDataRange()", GetInstanceID());
        return false;
    }
    UnshareMeshData();
    VertexData& own = m_SharedData->vertexData;
    CopyBytes(own.GetDataPtr() + own.GetStream(stream).offset + destOffset * elementSize, static_cast<const uint8_t*>(data), elementSize * count);
    SetChannelsDirty(own.GetStream(stream).channelMask, false);
    return true;
}

// Copies one entire stream out, so count must be the full vertex count and out must hold stride
// times count bytes. When the mesh has no vertex data, out is left untouched and the call still
// succeeds.
bool Mesh::GetVertexData(void* out, size_t elementSize, size_t count, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
    {
        ErrorString("Invalid stream index in GetVertexData");
        return false;
    }
    const StreamInfo& info = GetVertexData().GetStream(stream);
    if (elementSize != info.stride)
    {
        ErrorString(Format("Array in GetVertexData() has wrong element size. Got %zu but expected %d.", elementSize, int(info.stride)).c_str());
        return false;
    }
    if (count != GetVertexCount())
    {
        ErrorString(Format("Array in GetVertexData() has wrong size. Got %zu but expected %zu.", count, size_t(GetVertexCount())).c_str());
        return false;
    }
    if (HasVertexData())
        CopyBytes(static_cast<uint8_t*>(out), GetVertexData().GetDataPtr() + info.offset, elementSize * count);
    SetChannelsDirty(info.channelMask, false);
    return true;
}

// An existing channel is kept in whatever format it has; the default format applies only when the
// channel is created.
void Mesh::CreateDefaultFormatChannel(ShaderChannel channel)
{
    if (HasChannel(channel))
        return;
    UnshareMeshData();
    EnsureChannel(channel, kDefaultChannelFormats[channel]);
}

void Mesh::RemoveChannel(ShaderChannel channel)
{
    if (!HasChannel(channel))
        return;
    UnshareMeshData();
    VertexData& data = m_SharedData->vertexData;
    data.Resize(data.GetVertexCount(), 0, 1u << channel, CalculateStreamsLayout(), kDefaultChannelFormats);
    // Only the flag is set here. Notifying users is left to the caller, as SetChannelValues and
    // SetColors do.
    m_StateFlags |= kVertexBuffersDirty;
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channels)
{
    ResizeVertices(count, channels, 0, kDefaultChannelFormats);
}

// Here channels is the complete set wanted afterwards, not a set to add. Bits in recreate are
// rebuilt with the given formats even if already present.
void Mesh::ResizeVertices(uint32_t count, uint32_t channels, uint32_t recreate, const ChannelFormatDimension* formats)
{
    VertexData& current = m_SharedData->vertexData;
    const uint32_t present = current.GetChannelMask();
    // With present 0011 and channels 0101, add becomes 0100 and remove becomes 0010, while the
    // channel in bit 0 is carried over.
    const uint32_t add = (channels & ~present) | recreate;
    const uint32_t remove = present & ~channels;
    if (count == current.GetVertexCount() && add == 0 && remove == 0)
        return;
    UnshareMeshData();
    VertexData& data = m_SharedData->vertexData;
    const bool colorRecreated = (recreate & (1u << kShaderChannelColor)) != 0 && formats[kShaderChannelColor].format != kChannelFormatColor;
    // Swapped byte colors have to be put back in red-first order before they are turned into
    // another format, since the swap can't be undone on the new layout.
    if (data.HasChannel(kShaderChannelColor) && colorRecreated && GetVertexColorsSwizzled())
    {
        SwapRedBlue(data.GetChannelDataPtr(kShaderChannelColor), data.GetChannelStride(kShaderChannelColor), data.GetVertexCount());
        m_StateFlags &= ~kVertexColorsSwizzled;
    }
    data.Resize(count, add, remove, CalculateStreamsLayout(), formats);
    // A skinned mesh keeps one influence per vertex, so the weights follow the new count; added
    // vertices get a default influence.
    if (!m_SharedData->skin.empty())
        m_SharedData->skin.resize_initialized(count, BoneInfluence());
    m_StateFlags |= kVertexBuffersDirty;
}

// Checks that every index is below vertexCount. Passing null for indices checks the mesh's own
// index buffer across all submeshes, and an empty buffer passes.
bool Mesh::ValidateVertexCount(uint32_t vertexCount, const uint16_t* indices, size_t count) const
{
    if (indices != nullptr)
        return std::all_of(indices, indices + count, [vertexCount](uint16_t index) { return index < vertexCount; });
    const dynamic_array<uint8_t>& buffer = m_SharedData->indexBuffer;
    for (size_t i = 0; i < buffer.size() / 2; ++i)
        if (ReadIndex(buffer.data(), i) >= vertexCount)
            return false;
    return true;
}

bool Mesh::SetIndices(const uint32_t* indices, size_t count, int subMesh, GfxPrimitiveType topology)
{
    return SetIndicesComplex(indices, count, subMesh, topology, kRebuildCollisionTriangles);
}

bool Mesh::SetIndices(const uint16_t* indices, size_t count, int subMesh, GfxPrimitiveType topology)
{
    return SetIndicesComplex(indices, count, subMesh, topology, kRebuildCollisionTriangles | kIndices16Bit);
}

// Replaces one submesh's indices. Everything is validated before the index data changes, so a
// failure leaves the old triangles in place. The options say whether the input is 16 or 32 bits
// wide, whether space is merely reserved, and how the vertex range and bounds are obtained. A
// count of 0 empties the submesh.
bool Mesh::SetIndicesComplex(const void* indices, size_t count, int subMesh, GfxPrimitiveType topology, int options)
{
    UnshareMeshData();
    const bool reserveOnly = (options & kOnlyReserveIndices) != 0;
    // When only reserving, the input is never read, so null is acceptable and the range check
    // below is skipped as well.
    if (indices == nullptr && count > 0 && !reserveOnly)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh < 0 || size_t(subMesh) >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", GetInstanceID());
        return false;
    }
    if (topology < kPrimitiveTriangles || topology > kPrimitivePoints)
    {
        ErrorStringObject("Failed setting triangles. The topology is unknown.", GetInstanceID());
        return false;
    }
    if (!reserveOnly)
    {
        const uint32_t vertexCount = GetVertexCount();
        for (size_t i = 0; i < count; ++i)
        {
            const uint32_t index = (options & kIndices16Bit) != 0 ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
            if (index >= vertexCount)
            {
                ErrorStringObject(Format("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d",
                                         int(count), int(vertexCount)).c_str(), GetInstanceID());
                return false;
            }
        }
    }
    // Has to run before the range and bounds are updated, because UpdateSubMeshVertexRange reads
    // the new index count and bytes.
    SetIndexData(subMesh, count, indices, topology, options);
    SubMesh& target = m_SharedData->subMeshes[subMesh];
    // With this option the caller vouches that the submesh spans all vertices, which saves
    // scanning the indices. The mesh bounds are copied as they stand, so m_LocalAABB must already
    // be current.
    if ((options & kSubMeshCoversWholeMesh) != 0)
    {
        target.firstVertex = 0;
        target.vertexCount = GetVertexCount();
        target.localAABB = m_LocalAABB;
    }
    else
    {
        UpdateSubMeshVertexRange(subMesh);
        if ((options & kDontRecalculateSubMeshBounds) == 0)
            RecalculateSubmeshBounds(subMesh);
    }
    SetChannelsDirty(0, true);
    return true;
}

// Resizes one submesh's slice of the index buffer. Slices lie back to back in submesh order, so
// the bytes behind the slice move and later offsets change. With submeshes of 6 and 3 indices,
// giving the first one 9 grows the buffer from 18 to 24 bytes and moves the second from byte 12 to
// byte 18. Arguments must have been validated already.
void Mesh::SetIndexData(int subMesh, size_t count, const void* indices, GfxPrimitiveType topology, int options)
{
    std::vector<SubMesh>& subMeshes = m_SharedData->subMeshes;
    dynamic_array<uint8_t>& buffer = m_SharedData->indexBuffer;
    SubMesh& target = subMeshes[subMesh];
    const size_t oldBytes = size_t(target.indexCount) * 2;
    const size_t newBytes = count * 2;
    const size_t first = target.firstByte;
    dynamic_array<uint8_t> rebuilt;
    // Zero filling matters when space is only reserved: the part added by growing then holds index
    // 0 instead of random bytes.
    rebuilt.resize_initialized(buffer.size() - oldBytes + newBytes, uint8_t(0));
    CopyBytes(rebuilt.data(), buffer.data(), first);
    // growing keeps the range's bytes at its front; shrinking drops bytes from its front
    if (newBytes >= oldBytes)
        CopyBytes(rebuilt.data() + first, buffer.data() + first, oldBytes);
    else
        CopyBytes(rebuilt.data() + first, buffer.data() + first + oldBytes - newBytes, newBytes);
    CopyBytes(rebuilt.data() + first + newBytes, buffer.data() + first + oldBytes, buffer.size() - first - oldBytes);
    buffer.swap(rebuilt);

    target.indexCount = uint32_t(count);
    target.topology = topology;
    // Goes upwards because each offset is built from the one just corrected before it.
    for (size_t i = size_t(subMesh) + 1; i < subMeshes.size(); ++i)
        subMeshes[i].firstByte = subMeshes[i - 1].firstByte + 2 * subMeshes[i - 1].indexCount;
    if ((options & kOnlyReserveIndices) != 0)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t index = (options & kIndices16Bit) != 0 ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
        WriteIndex(buffer.data() + first, i, index);
    }
}

// Derives the span of vertices between the lowest and highest index used. Indices 4, 7, 5 give
// firstVertex 4 and vertexCount 4, counting vertex 6 although nothing refers to it.
void Mesh::UpdateSubMeshVertexRange(int subMesh)
{
    UnshareMeshData();
    SubMesh& target = m_SharedData->subMeshes[subMesh];
    const uint8_t* bytes = m_SharedData->indexBuffer.data() + target.firstByte;
    // Without this exit the starting values would survive the loop and highest - lowest + 1 would
    // wrap around.
    if (target.indexCount == 0)
    {
        target.firstVertex = 0;
        target.vertexCount = 0;
        return;
    }
    uint32_t lowest = 0xFFFF, highest = 0;
    for (uint32_t i = 0; i < target.indexCount; ++i)
    {
        const uint32_t index = ReadIndex(bytes, i);
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
    }
    target.firstVertex = lowest;
    target.vertexCount = highest - lowest + 1;
}

void Mesh::SetSubMeshCount(size_t count, bool recalculateBounds)
{
    UnshareMeshData();
    std::vector<SubMesh>& subMeshes = m_SharedData->subMeshes;
    dynamic_array<uint8_t>& buffer = m_SharedData->indexBuffer;
    if (count == 0)
    {
        buffer.clear();
        subMeshes.clear();
        return;
    }
    if (count < subMeshes.size())
    {
        // Since slices are packed in order, cutting the buffer where the first removed submesh
        // begins drops exactly the indices of the removed ones.
        buffer.resize_uninitialized(std::min<size_t>(subMeshes[count].firstByte, buffer.size()));
        subMeshes.resize(count);
        return;
    }
    while (subMeshes.size() < count)
    {
        SubMesh added;
        // A new submesh starts at the end of the buffer, which keeps the slices packed when
        // SetIndexData later inserts its indices.
        added.firstByte = uint32_t(buffer.size());
        subMeshes.push_back(added);
    }
    if (recalculateBounds)
        RecalculateBounds();
}

// Empties the mesh but leaves one fresh submesh, so submesh 0 can be filled straight away. With
// keepVertexLayout, a mesh that has vertices keeps its channels and stream layout at zero
// vertices.
void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    // Recorded first because the channels may be gone by the time they are reported as changed at
    // the end.
    const uint32_t previousChannels = GetAvailableChannels();
    SharedMeshData& shared = *m_SharedData;
    shared.subMeshes.assign(1, SubMesh());
    m_Shapes = BlendShapeData();
    shared.indexBuffer.clear();
    if (shared.vertexData.GetVertexCount() > 0 && keepVertexLayout)
    {
        shared.vertexData.Resize(0, 0, 0, shared.vertexData.GetStreamsLayout(), kDefaultChannelFormats);
    }
    else
    {
        VertexData empty;
        shared.vertexData.Swap(empty);
        // Set directly because previousChannels may be 0, in which case SetChannelsDirty wouldn't
        // set it.
        m_StateFlags |= kVertexBuffersDirty;
    }
    shared.skin.clear();
    m_StateFlags &= ~kVertexColorsSwizzled;
    ClearSkinCache();
    SetChannelsDirty(previousChannels, true);
}
