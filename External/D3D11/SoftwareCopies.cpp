/*
 * Carries out map, copy, update, resolve, mip generation and clear operations on the CPU, over
 * textures stored as a byte vector per subresource. The entry points turn a resource or view into
 * its SoftwareTexels, check the request, and return false before writing if it is refused. Copies
 * and updates go through ToByteRegion, which validates a box and turns it into rows and bytes, and
 * RowAt, which finds those rows in storage. Resolves and mip generation decode texels to four
 * floats, average them and encode the result. Subresources are numbered mip + slice * mips, and
 * the mapped flags set by a map make copies and updates refuse that subresource until it is
 * unmapped.
 */
#include "External/D3D11/SoftwareCopies.h"

#include "External/D3D11/SoftwareFormats.h"

#include <cmath>
#include <cstring>

namespace
{
// A region of a subresource in rows of blocks and bytes: the unit copies work in.
struct ByteRegion
{
    UINT firstRow, rows;        // rows of texels (of blocks)
    UINT firstByte, bytes;      // within a row
    UINT front, depth;          // depth slices
};

// The box (null: the whole level) of a subresource as a byte region; false when it leaves the
// level or cuts a block other than at the level's edge.
bool ToByteRegion(const SoftwareTexels& texels, UINT mip, const D3D11_BOX* box, ByteRegion& region)
{
    // Starts as one-byte, one-texel blocks, so the divisions below have a nonzero side even if the
    // lookup leaves it alone.
    SoftwareFormatLayout layout = {1, 1};
    GetSoftwareFormatLayout(texels.format, layout);
    const UINT width = texels.LevelWidth(mip), height = texels.LevelHeight(mip), depth = texels.LevelDepth(mip);
    const D3D11_BOX whole = {0, 0, 0, width, height, depth};
    const D3D11_BOX& b = box != nullptr ? *box : whole;
    // Empty or inverted boxes are refused here, so the unsigned subtractions below cannot wrap and
    // rows, bytes and depth end up at least 1.
    if (b.left >= b.right || b.top >= b.bottom || b.front >= b.back || b.right > width || b.bottom > height || b.back > depth)
        return false;
    const UINT side = layout.blockSide;
    // The left and top must sit on a block boundary, while the right and bottom may also stop at
    // the level's edge, where the last block is partly outside. With blocks of 4 and a level 10
    // wide, 4 to 10 passes but 4 to 9 does not.
    if (b.left % side != 0 || b.top % side != 0 || (b.right % side != 0 && b.right != width) || (b.bottom % side != 0 && b.bottom != height))
        return false;
    // The samples of a texel lie side by side, so a multisampled texel is simply a wider one here.
    const UINT texelBytes = layout.blockBytes * texels.samples;
    region.firstRow = b.top / side;
    // Rounds up so that a partial block at the edge counts as a whole one. With 8-byte blocks of
    // side 4, texels 4 to 10 give firstByte 8 and (6 + 3) / 4 = 2 blocks, so 16 bytes.
    region.rows = (b.bottom - b.top + side - 1) / side;
    region.firstByte = b.left / side * texelBytes;
    region.bytes = (b.right - b.left + side - 1) / side * texelBytes;
    region.front = b.front;
    region.depth = b.back - b.front;
    return true;
}

// Address of the start of a row of blocks; callers add firstByte themselves. Depth slices follow
// one another inside a subresource, so with 4 rows of 16 bytes, row 2 of slice 1 starts at (1 * 4
// + 2) * 16 = 96. There is no range check here: the indices must come from a region that
// ToByteRegion accepted.
uint8_t* RowAt(SoftwareTexels& texels, UINT subresource, UINT z, UINT row)
{
    const UINT mip = subresource % texels.mips;
    return &texels.subresources[subresource][(static_cast<size_t>(z) * texels.RowCount(mip) + row) * texels.RowPitch(mip)];
}

// Formats need to share a family, not be equal, because copies move raw bytes without conversion.
// The sample counts must match since they are part of a texel's size in bytes.
bool CopyCompatible(const SoftwareTexels& a, const SoftwareTexels& b)
{
    return GetSoftwareFormatFamily(a.format) == GetSoftwareFormatFamily(b.format) && a.samples == b.samples;
}

// Dynamic and staging textures pass as well; UpdateSoftwareSubresource is stricter and asks for
// default usage.
bool Writable(const SoftwareTexels& texels)
{
    return texels.usage != D3D11_USAGE_IMMUTABLE;
}

bool AnyMapped(const SoftwareTexels& texels)
{
    for (bool mapped : texels.mapped)
    {
        if (mapped)
            return true;
    }
    return false;
}

SoftwareTexels* TexelsOfView(ID3D11View* view)
{
    if (view == nullptr)
        return nullptr;
    ID3D11Resource* resource = nullptr;
    // GetResource adds a reference, which is released below. The pointer returned therefore owns
    // nothing and is good only while something else keeps the resource alive.
    view->GetResource(&resource);
    SoftwareTexels* texels = GetSoftwareTexels(resource);
    resource->Release();
    return texels;
}

template <class View> void FillView(SoftwareTexels& texels, const View& view, const uint8_t* texel, UINT texelBytes)
{
    for (UINT slice = view.m_FirstSlice; slice < view.m_FirstSlice + view.m_SliceCount; ++slice)
    {
        // Array slices have subresources of their own, but the depth slices of a 3D texture share
        // one per mip, so there the slice stays out of the index and one pass is enough.
        const UINT subresource = view.m_FirstMip + (texels.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? 0 : slice * texels.mips);
        std::vector<uint8_t>& bytes = texels.subresources[subresource];
        // Writes the encoded texel back to back across the subresource, which also covers the
        // samples of multisampled texels. The bound stops before a tail shorter than one texel.
        for (size_t at = 0; at + texelBytes <= bytes.size(); at += texelBytes)
            std::memcpy(&bytes[at], texel, texelBytes);
        if (texels.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D)
            break;
    }
}
}

bool MapSoftwareTexture(SoftwareTexels& texels, UINT subresource, D3D11_MAP type, D3D11_MAPPED_SUBRESOURCE& mapped)
{
    // A subresource that is already mapped cannot be mapped again before it is unmapped.
    if (subresource >= texels.Count() || texels.mapped[subresource])
        return false;
    bool allowed = false;
    if (texels.usage == D3D11_USAGE_DYNAMIC)
        allowed = type == D3D11_MAP_WRITE_DISCARD;
    else if (texels.usage == D3D11_USAGE_STAGING)
        allowed = type >= D3D11_MAP_READ && type <= D3D11_MAP_READ_WRITE &&
                  ((type & D3D11_MAP_READ) == 0 || (texels.cpuAccess & D3D11_CPU_ACCESS_READ) != 0) &&
                  ((type & D3D11_MAP_WRITE) == 0 || (texels.cpuAccess & D3D11_CPU_ACCESS_WRITE) != 0);
    if (!allowed)
        return false;
    const UINT mip = subresource % texels.mips;
    texels.mapped[subresource] = true;
    // Hands out the storage itself, not a copy, so CPU writes land directly in the texture and
    // unmapping has nothing to transfer. The pointer relies on the vector not being reallocated
    // while the flag is set.
    mapped.pData = texels.subresources[subresource].data();
    mapped.RowPitch = texels.RowPitch(mip);
    mapped.DepthPitch = texels.RowPitch(mip) * texels.RowCount(mip);
    return true;
}

bool UnmapSoftwareTexture(SoftwareTexels& texels, UINT subresource)
{
    if (subresource >= texels.Count() || !texels.mapped[subresource])
        return false;
    texels.mapped[subresource] = false;
    return true;
}

bool CopySoftwareResource(ID3D11Resource* destination, ID3D11Resource* source)
{
    SoftwareTexels* to = GetSoftwareTexels(destination);
    SoftwareTexels* from = GetSoftwareTexels(source);
    // The whole-resource copy needs identical shape and no mapped subresource on either side: the
    // assignment below replaces the destination's vectors and could leave a mapped pointer
    // dangling.
    if (to == nullptr || from == nullptr || to == from || to->tiled || from->tiled || !Writable(*to) || !CopyCompatible(*to, *from) ||
        to->dimension != from->dimension ||
        to->width != from->width || to->height != from->height || to->depth != from->depth || to->mips != from->mips ||
        to->slices != from->slices || AnyMapped(*to) || AnyMapped(*from))
        return false;
    to->subresources = from->subresources;
    return true;
}

bool CopySoftwareRegion(ID3D11Resource* destination, UINT destinationSubresource, UINT x, UINT y, UINT z, ID3D11Resource* source,
                        UINT sourceSubresource, const D3D11_BOX* box)
{
    SoftwareTexels* to = GetSoftwareTexels(destination);
    SoftwareTexels* from = GetSoftwareTexels(source);
    // Just the two subresources involved are tested for mapping and tile backing, so others of the
    // same resource may be mapped meanwhile.
    if (to == nullptr || from == nullptr || !Writable(*to) || !CopyCompatible(*to, *from) || destinationSubresource >= to->Count() ||
        sourceSubresource >= from->Count() || to->mapped[destinationSubresource] || from->mapped[sourceSubresource] ||
        to->TileBacked(destinationSubresource) || from->TileBacked(sourceSubresource))
        return false;
    // Copies between different subresources of one resource are allowed, but not within a single
    // one.
    if (to == from && destinationSubresource == sourceSubresource)
        return false;
    // Multisampled subresources copy whole.
    if (from->samples > 1 && (box != nullptr || x != 0 || y != 0 || z != 0))
        return false;
    const UINT sourceMip = sourceSubresource % from->mips, destinationMip = destinationSubresource % to->mips;
    ByteRegion read;
    // This must precede the target box: it proves the source box is ordered, so the extents
    // subtracted from it below are valid.
    if (!ToByteRegion(*from, sourceMip, box, read))
        return false;
    // The same extent at (x, y, z) of the destination, which must hold it.
    const D3D11_BOX whole = {0, 0, 0, from->LevelWidth(sourceMip), from->LevelHeight(sourceMip), from->LevelDepth(sourceMip)};
    const D3D11_BOX& b = box != nullptr ? *box : whole;
    // If an offset is so large that a sum wraps around, right falls below left and ToByteRegion
    // refuses the box.
    const D3D11_BOX target = {x, y, z, x + (b.right - b.left), y + (b.bottom - b.top), z + (b.back - b.front)};
    ByteRegion write;
    // Row and byte counts are compared as well because the moves below use the source's counts on
    // both sides.
    if (!ToByteRegion(*to, destinationMip, &target, write) || write.rows != read.rows || write.bytes != read.bytes)
        return false;
    const UINT pitch = from->RowPitch(sourceMip);
    // Needs full rows, equal pitches and a single slice, since otherwise the bytes are not one
    // unbroken run. For example, 64 rows of 1024 bytes become one move of 65536.
    if (read.firstByte == 0 && write.firstByte == 0 && read.bytes == pitch && to->RowPitch(destinationMip) == pitch && read.depth == 1)
    {
        // Whole rows of one pitch: one block.
        std::memmove(RowAt(*to, destinationSubresource, write.front, write.firstRow), RowAt(*from, sourceSubresource, read.front, read.firstRow),
                     static_cast<size_t>(pitch) * read.rows);
        return true;
    }
    for (UINT slice = 0; slice < read.depth; ++slice)
    {
        for (UINT row = 0; row < read.rows; ++row)
            std::memmove(RowAt(*to, destinationSubresource, write.front + slice, write.firstRow + row) + write.firstByte,
                         RowAt(*from, sourceSubresource, read.front + slice, read.firstRow + row) + read.firstByte, read.bytes);
    }
    return true;
}

bool UpdateSoftwareSubresource(ID3D11Resource* destination, UINT subresource, const D3D11_BOX* box, const void* data, UINT rowPitch,
                               UINT depthPitch)
{
    SoftwareTexels* to = GetSoftwareTexels(destination);
    // Dynamic, staging and immutable textures are refused, as are multisampled and depth-stencil
    // ones.
    if (to == nullptr || data == nullptr || to->usage != D3D11_USAGE_DEFAULT || to->samples > 1 ||
        (to->bind & D3D11_BIND_DEPTH_STENCIL) != 0 || subresource >= to->Count() || to->mapped[subresource] || to->TileBacked(subresource))
        return false;
    ByteRegion write;
    // The region is filled by the first test, so the pitch tests must follow it. Source rows may
    // be padded but not shorter than the region, and depthPitch matters only with more than one
    // slice.
    if (!ToByteRegion(*to, subresource % to->mips, box, write) || rowPitch < write.bytes || (write.depth > 1 && depthPitch < rowPitch * write.rows))
        return false;
    const uint8_t* from = static_cast<const uint8_t*>(data);
    const UINT pitch = to->RowPitch(subresource % to->mips);
    // The caller's pitch must equal the texture's too; padded source rows have to be skipped one
    // by one in the loop below.
    if (write.firstByte == 0 && write.bytes == pitch && rowPitch == pitch && write.depth == 1)
    {
        // Whole rows of one pitch: one block.
        std::memcpy(RowAt(*to, subresource, write.front, write.firstRow), from, static_cast<size_t>(pitch) * write.rows);
        return true;
    }
    // The data begins at the box's first texel, not at the level's origin, so the source offset
    // uses the loop counters alone while the destination adds the region's start.
    for (UINT slice = 0; slice < write.depth; ++slice)
    {
        for (UINT row = 0; row < write.rows; ++row)
            std::memcpy(RowAt(*to, subresource, write.front + slice, write.firstRow + row) + write.firstByte,
                        from + static_cast<size_t>(slice) * depthPitch + static_cast<size_t>(row) * rowPitch, write.bytes);
    }
    return true;
}

bool ResolveSoftwareSubresource(ID3D11Resource* destination, UINT destinationSubresource, ID3D11Resource* source,
                                UINT sourceSubresource, DXGI_FORMAT format)
{
    SoftwareTexels* to = GetSoftwareTexels(destination);
    SoftwareTexels* from = GetSoftwareTexels(source);
    // A typed resource must have exactly the requested format, while a typeless one takes its
    // interpretation from it, provided the family agrees.
    if (to == nullptr || from == nullptr || from->samples < 2 || to->samples != 1 || !Writable(*to) ||
        destinationSubresource >= to->Count() || sourceSubresource >= from->Count() || to->TileBacked(destinationSubresource) ||
        GetSoftwareFormatFamily(format) != GetSoftwareFormatFamily(to->format) ||
        GetSoftwareFormatFamily(format) != GetSoftwareFormatFamily(from->format) ||
        (!IsSoftwareTypelessFormat(to->format) && to->format != format) || (!IsSoftwareTypelessFormat(from->format) && from->format != format))
        return false;
    const UINT destinationMip = destinationSubresource % to->mips;
    // The source is measured at its full size, and the chosen destination level must match it
    // exactly, as a resolve does not scale.
    if (to->LevelWidth(destinationMip) != from->width || to->LevelHeight(destinationMip) != from->height)
        return false;
    SoftwareFormatLayout layout = {1, 1};
    GetSoftwareFormatLayout(format, layout);
    // Decodes a dummy texel just to learn whether the format can be decoded; the values are
    // discarded. Doing it here refuses an unsupported format before the destination is touched.
    float probe[4];
    uint8_t zero[16] = {};
    if (layout.blockSide != 1 || !DecodeSoftwareTexel(format, zero, probe))
        return false;
    const std::vector<uint8_t>& samples = from->subresources[sourceSubresource];
    std::vector<uint8_t>& resolved = to->subresources[destinationSubresource];
    const size_t texels = static_cast<size_t>(from->width) * from->height;
    for (size_t i = 0; i < texels; ++i)
    {
        float sum[4] = {0, 0, 0, 0};
        for (UINT s = 0; s < from->samples; ++s)
        {
            float value[4];
            // Sample s of texel i is at i * samples + s, with rows taken as tightly packed. With 4
            // samples of 4 bytes, sample 2 of texel 10 is read at (40 + 2) * 4 = 168, and the
            // result goes to byte 40.
            DecodeSoftwareTexel(format, &samples[(i * from->samples + s) * layout.blockBytes], value);
            for (int c = 0; c < 4; ++c)
                sum[c] += value[c];
        }
        // The mean is taken over decoded channels, not raw bytes: samples of 1, 1, 0 and 0 give
        // 0.5.
        for (float& c : sum)
            c /= static_cast<float>(from->samples);
        EncodeSoftwareTexel(format, sum, &resolved[i * layout.blockBytes]);
    }
    return true;
}

bool GenerateSoftwareMips(ID3D11ShaderResourceView* view)
{
    SoftwareShaderResourceView* software = dynamic_cast<SoftwareShaderResourceView*>(view);
    // Both lookups accept a null view, so the test below covers it along with a view of another
    // type.
    SoftwareTexels* texels = TexelsOfView(view);
    if (software == nullptr || texels == nullptr || (texels->misc & D3D11_RESOURCE_MISC_GENERATE_MIPS) == 0 ||
        texels->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
        return false;
    const DXGI_FORMAT format = software->m_Desc.Format;
    SoftwareFormatLayout layout = {1, 1};
    GetSoftwareFormatLayout(format, layout);
    float probe[4];
    uint8_t zero[16] = {};
    if (!DecodeSoftwareTexel(format, zero, probe))
        return false;
    const UINT bytes = layout.blockBytes;
    for (UINT slice = software->m_FirstSlice; slice < software->m_FirstSlice + software->m_SliceCount; ++slice)
    {
        // The view's first mip is the source and stays unchanged. Levels must be built in
        // ascending order, since each one reads the level just written; a view of one mip does
        // nothing and succeeds.
        for (UINT mip = software->m_FirstMip + 1; mip < software->m_FirstMip + software->m_MipCount; ++mip)
        {
            const std::vector<uint8_t>& above = texels->subresources[mip - 1 + slice * texels->mips];
            std::vector<uint8_t>& level = texels->subresources[mip + slice * texels->mips];
            const UINT aboveWidth = texels->LevelWidth(mip - 1), aboveHeight = texels->LevelHeight(mip - 1);
            const UINT width = texels->LevelWidth(mip), height = texels->LevelHeight(mip);
            for (UINT y = 0; y < height; ++y)
            {
                for (UINT x = 0; x < width; ++x)
                {
                    // The 2 x 2 texels above, fewer where the level above is one texel wide or high.
                    float sum[4] = {0, 0, 0, 0};
                    int count = 0;
                    for (UINT dy = 0; dy < 2; ++dy)
                    {
                        for (UINT dx = 0; dx < 2; ++dx)
                        {
                            const UINT sx = 2 * x + dx, sy = 2 * y + dy;
                            // Leaves out positions beyond the level above and keeps them out of
                            // the divisor. Under a 1 x 4 level, texel (0, 1) averages (0, 2) and
                            // (0, 3) with a count of 2. The position dx = dy = 0 exists for
                            // normally halved levels, so the count is not zero.
                            if (sx >= aboveWidth || sy >= aboveHeight)
                                continue;
                            float value[4];
                            DecodeSoftwareTexel(format, &above[(static_cast<size_t>(sy) * aboveWidth + sx) * bytes], value);
                            for (int c = 0; c < 4; ++c)
                                sum[c] += value[c];
                            ++count;
                        }
                    }
                    for (float& c : sum)
                        c /= static_cast<float>(count);
                    EncodeSoftwareTexel(format, sum, &level[(static_cast<size_t>(y) * width + x) * bytes]);
                }
            }
        }
    }
    return true;
}

bool ClearSoftwareRenderTarget(ID3D11RenderTargetView* view, const float color[4])
{
    SoftwareRenderTargetView* software = dynamic_cast<SoftwareRenderTargetView*>(view);
    SoftwareTexels* texels = TexelsOfView(view);
    uint8_t texel[16];
    // The color is encoded once and then repeated as bytes. The null tests must stay ahead of the
    // encode, which reads the view's format and the color.
    if (software == nullptr || texels == nullptr || color == nullptr || !EncodeSoftwareTexel(software->m_Desc.Format, color, texel))
        return false;
    SoftwareFormatLayout layout = {1, 1};
    GetSoftwareFormatLayout(software->m_Desc.Format, layout);
    FillView(*texels, *software, texel, layout.blockBytes);
    return true;
}

bool ClearSoftwareDepthStencil(ID3D11DepthStencilView* view, UINT flags, float depth, uint8_t stencil)
{
    SoftwareDepthStencilView* software = dynamic_cast<SoftwareDepthStencilView*>(view);
    SoftwareTexels* texels = TexelsOfView(view);
    if (software == nullptr || texels == nullptr || depth < 0.0f || depth > 1.0f || (flags & (D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL)) == 0)
        return false;
    const DXGI_FORMAT format = software->m_Desc.Format;
    for (UINT slice = software->m_FirstSlice; slice < software->m_FirstSlice + software->m_SliceCount; ++slice)
    {
        // Clears the view's mip in each of its slices; the loop has no step of its own because the
        // texel size depends on the format, and the branches advance the position.
        std::vector<uint8_t>& bytes = texels->subresources[software->m_FirstMip + slice * texels->mips];
        for (size_t at = 0; at < bytes.size();)
        {
            if (format == DXGI_FORMAT_D16_UNORM)
            {
                // This format has no stencil, so a stencil-only clear leaves the bytes unchanged
                // and still succeeds. Depth is rounded to nearest: 1.0 gives 65535 and 0.5 gives
                // 32768.
                if ((flags & D3D11_CLEAR_DEPTH) != 0)
                {
                    const uint16_t value = static_cast<uint16_t>(std::lround(depth * 65535.0f));
                    std::memcpy(&bytes[at], &value, 2);
                }
                at += 2;
                continue;
            }
            // Reads the old texel first so that a clear of depth or stencil alone keeps the other
            // part.
            uint32_t value;
            std::memcpy(&value, &bytes[at], 4);
            if (format == DXGI_FORMAT_D32_FLOAT)
            {
                // The float's bits are stored as they are; the stencil flag has no effect for this
                // format.
                if ((flags & D3D11_CLEAR_DEPTH) != 0)
                    std::memcpy(&value, &depth, 4);
            }
            else
            {
                // Depth takes the low 24 bits and stencil the top 8. Clearing depth to 1.0 turns
                // 0x12345678 into 0x12FFFFFF, and clearing stencil to 0 then gives 0x00FFFFFF. The
                // depth limit of 1.0 checked above keeps the rounded value out of the stencil
                // byte.
                if ((flags & D3D11_CLEAR_DEPTH) != 0)
                    value = (value & 0xFF000000u) | static_cast<uint32_t>(std::lround(depth * 16777215.0f));
                if ((flags & D3D11_CLEAR_STENCIL) != 0)
                    value = (value & 0x00FFFFFFu) | (static_cast<uint32_t>(stencil) << 24);
            }
            std::memcpy(&bytes[at], &value, 4);
            at += 4;
        }
    }
    return true;
}
