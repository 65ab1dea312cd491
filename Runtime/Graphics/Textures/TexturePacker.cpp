/*
 * Packs many textures into one atlas by cutting the atlas rectangle into a binary tree of cells.
 * The simple entry point drops nulls and repeats, then the main packer picks target sizes and a
 * copy mode and retries placement, growing the atlas first and shrinking the textures once it is
 * at its maximum. Only after a complete placement are the rectangles written, the atlas
 * initialised and the pixels or DXT blocks copied. Placements are pointers into the tree, so the
 * root must stay alive and unreset until copying ends.
 */
#include "Runtime/Graphics/Textures/TexturePacker.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Images/ImageBlocks.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Deleting a child runs its destructor, which calls this again, so the whole subtree goes. The
// pointers are cleared because Insert tells a leaf by its null left child, and the destructor may
// come here again after a Reset.
void AtlasPackNode::DeleteChildren()
{
    TOLVA_DELETE(left, kMemDefault);
    TOLVA_DELETE(right, kMemDefault);
    left = right = nullptr;
}

// Leaves handed out by earlier Insert calls are deleted here, so pointers to them must not be used
// afterwards.
void AtlasPackNode::Reset(float inX, float inY, float inWidth, float inHeight)
{
    DeleteChildren();
    x = inX;
    y = inY;
    width = inWidth;
    height = inHeight;
    used = false;
}

namespace
{
int RoundUpTo4(int value)
{
    // Adding 3 and clearing the low two bits gives 18 -> 20 and leaves 20 at 20.
    return (value + 3) & ~3;
}
}

// Searches depth first and cuts a free leaf until one cell matches the request. A 16x16 request
// with padding 2 in a free 64x64 leaf first cuts off a 64x18 strip, then an 18x18 cell from that
// strip; the 46x18 and 64x46 remainders stay free for later requests.
AtlasPackNode* AtlasPackNode::Insert(float w, float h, float padding, bool alignTo4)
{
    if (left != nullptr)
    {
        if (AtlasPackNode* leaf = left->Insert(w, h, padding, alignTo4))
            return leaf;
        // An inner node has both children, so right needs no check of its own.
        return right->Insert(w, h, padding, alignTo4);
    }
    if (used)
        return nullptr;
    // Padding must fit as well: a 64-wide request with padding 2 is refused by a 64-wide leaf, as
    // 64 > 62.5. The negated form also refuses NaN sizes.
    if (!(double(w) <= double(width) - padding + 0.5 && double(h) <= double(height) - padding + 0.5))
        return nullptr;
    const float dw = width - w;
    const float dh = height - h;
    // A leaf with this little left over is taken whole instead of being cut into slivers. With
    // padding 0 and no alignment, the leftover must be zero or less on both axes.
    if ((dw <= 2 * padding && dh <= 2 * padding) || (alignTo4 && dw < 4 && dh < 4))
    {
        used = true;
        return this;
    }
    AtlasPackNode* first;
    AtlasPackNode* second;
    // The cut goes across the axis with more room left, which keeps the larger remainder in one
    // piece; a tie cuts the height.
    if (dw > dh)
    {
        int step = int(w + padding);
        // Only the start of the second cell is rounded. With w + padding = 18 the first cell stays
        // 18 wide and the second starts 20 in, so the 2 pixels between belong to neither.
        if (alignTo4)
            step = RoundUpTo4(step);
        const float cut = x + float(step);
        first = TOLVA_NEW(AtlasPackNode, kMemDefault)(x, y, (x + w + padding) - x, (y + height) - y);
        second = TOLVA_NEW(AtlasPackNode, kMemDefault)(cut, y, (x + width) - cut, (y + height) - y);
    }
    else
    {
        int step = int(h + padding);
        if (alignTo4)
            step = RoundUpTo4(step);
        const float cut = y + float(step);
        first = TOLVA_NEW(AtlasPackNode, kMemDefault)(x, y, (x + width) - x, (y + h + padding) - y);
        second = TOLVA_NEW(AtlasPackNode, kMemDefault)(x, cut, (x + width) - x, (y + height) - cut);
    }
    // A split takes effect only with both halves present; otherwise the node stays a free leaf and
    // the request counts as not fitting.
    if (first == nullptr || second == nullptr)
    {
        TOLVA_DELETE(first, kMemDefault);
        TOLVA_DELETE(second, kMemDefault);
        return nullptr;
    }
    left = first;
    right = second;
    return left->Insert(w, h, padding, alignTo4);
}

namespace
{
enum BlockMode { kBlitPixels = 0, kCopyDXT1 = 1, kCopyDXT5 = 2 };

// The size a texture takes up in the atlas at level 0, which may be smaller than its own data.
struct PackSize
{
    int width, height;
};

// Smallest power of two not below value, at most maximum.
int PowerOfTwoAtMost(long long value, int maximum)
{
    // Large values leave here, before the narrowing to 32 bits below.
    if (value >= maximum)
        return maximum;
    const int side = int(NextPowerOfTwo(uint32_t(std::max(value, 1LL))));
    // With a maximum of 1000, a value of 600 rounds up to 1024 and is cut back to 1000.
    return std::min(side, maximum);
}

// Fills each texture's cell level by level, converting and scaling as needed. A level that cannot
// be read directly is first extracted into a temporary RGBA32 image.
void CopyPixels(Texture2D* atlas, Texture2D* const* textures, const int* order, const PackSize* sizes,
                AtlasPackNode* const* placements, int textureCount, int padding)
{
    Image work;
    const int atlasMips = atlas->CountDataMipmaps();
    for (int n = 0; n < textureCount; ++n)
    {
        const int index = order[n];
        Texture2D* texture = textures[index];
        const AtlasPackNode* leaf = placements[index];
        int x = int(leaf->x), y = int(leaf->y);
        int width = sizes[index].width, height = sizes[index].height;
        // Keeps the blit out of the padding at the cell's far edges.
        int clipWidth = std::min(width, std::max(int(leaf->width) - padding, 1));
        int clipHeight = std::min(height, std::max(int(leaf->height) - padding, 1));
        const int mips = std::min(atlasMips, texture->CountDataMipmaps());
        for (int level = 0; level < mips; ++level)
        {
            ImageReference atlasLevel;
            if (!atlas->GetWriteImageReference(&atlasLevel, 0, level))
                break;
            ImageReference destination = atlasLevel.ClipImage(x, y, clipWidth, clipHeight);
            ImageReference source;
            bool haveSource = texture->GetWriteImageReference(&source, 0, level);
            if (!haveSource)
                work.ReformatImage(width, height, kTexFormatRGBA32);
            // Without memory for the temporary image this level is skipped and its atlas area
            // stays zero.
            if (!haveSource && work.HasPixels())
            {
                haveSource = texture->ExtractImageImpl(&work, ImageReference::kBlitBilinear, true, 0);
                source = work;
            }
            if (haveSource)
            {
                // Sizes differ when the packer has reduced the texture, for example a 128x128
                // source going into 96x96; only then is filtering needed.
                const bool sameSize = source.GetWidth() == clipWidth && source.GetHeight() == clipHeight;
                destination.BlitImage(source, sameSize ? ImageReference::kBlitCopy : ImageReference::kBlitBilinear);
            }
            x /= 2;
            y /= 2;
            clipWidth /= 2;
            clipHeight /= 2;
            // These size the temporary image, so they stop at 1 instead of reaching 0.
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
        }
    }
}

// Copies whole 4x4 blocks without decoding them. The placement sizes are not needed, because any
// reduction in size has already switched the packer to the pixel path.
void CopyBlocks(Texture2D* atlas, Texture2D* const* textures, const int* order, AtlasPackNode* const* placements, int textureCount)
{
    const TextureFormat atlasFormat = atlas->GetTextureFormat();
    const int blockBytes = GetBlockBytes(atlasFormat);
    const SharedTextureData* atlasData = atlas->GetSharedData();
    const int atlasMips = atlas->CountDataMipmaps();
    for (int n = 0; n < textureCount; ++n)
    {
        Texture2D* texture = textures[order[n]];
        const SharedTextureData* data = texture->GetSharedData();
        if (data == nullptr || data->data == nullptr)
        {
            ErrorString(Format("Could not read texture data for texture '%s'. Make sure that Read/Write access is enabled in the texture importer advanced settings\n",
                                     texture->GetName()).c_str());
            // The texture keeps its rectangle, but its area of the atlas stays zero.
            continue;
        }
        const AtlasPackNode* leaf = placements[order[n]];
        int x = int(leaf->x), y = int(leaf->y);
        int leafWidth = int(leaf->width), leafHeight = int(leaf->height);
        int atlasWidth = atlasData->width, atlasHeight = atlasData->height;
        int sourceWidth = data->width, sourceHeight = data->height;
        size_t atlasOffset = 0, sourceOffset = 0;
        const int mips = std::min(atlasMips, data->mipCount);
        for (int level = 0; level < mips; ++level)
        {
            const size_t sourceSize = CalculateImageSize(sourceWidth, sourceHeight, data->format);
            // Compared in blocks, with partial blocks rounded up: in a 64-wide atlas, a 16-wide
            // source at x = 48 needs 12 + 4 of 16 blocks and just fits.
            const bool fitsAtlas = x / 4 + (sourceWidth + 3) / 4 <= (atlasWidth + 3) / 4 && y / 4 + (sourceHeight + 3) / 4 <= (atlasHeight + 3) / 4;
            if (!fitsAtlas || sourceOffset + sourceSize > data->size)
                break;
            // In a 64-wide atlas, x = 16 and y = 8 give block 4 + 64 * 2 / 4 = 36, which is 288
            // bytes in for DXT1.
            uint8_t* destination = atlasData->data + atlasOffset + size_t(x / 4 + (atlasWidth * (y / 4)) / 4) * blockBytes;
            const uint8_t* source = data->data + sourceOffset;
            if (data->format == atlasFormat)
                CopyCompressedImageBlocks(atlasFormat, source, sourceWidth, sourceHeight, destination, atlasWidth, atlasHeight, 0);
            else if (data->format == kTexFormatDXT1 && atlasFormat == kTexFormatDXT5)
                ConvertDXT1BlocksToDXT5(source, sourceWidth, sourceHeight, destination, atlasWidth);
            // Levels lie one after another in both buffers, so each offset advances by the full
            // size of its own level.
            sourceOffset += sourceSize;
            atlasOffset += CalculateImageSize(atlasWidth, atlasHeight, atlasFormat);
            x /= 2;
            y /= 2;
            leafWidth /= 2;
            leafHeight /= 2;
            atlasWidth = std::max(atlasWidth / 2, 4);
            atlasHeight = std::max(atlasHeight / 2, 4);
            sourceWidth = std::max(sourceWidth / 2, 4);
            sourceHeight = std::max(sourceHeight / 2, 4);
            // Blocks can only be placed on 4-pixel steps. A cell at x = 24 moves to 12 and then 6,
            // so two levels are copied and the smaller ones stay zero.
            if (x % 4 != 0 || y % 4 != 0 || leafWidth < 4 || leafHeight < 4)
                break;
        }
    }
}
}

bool PackTextureAtlas(Texture2D* atlas, int maximumSize, int textureCount, Texture2D* const* textures,
                      Rectf* outRects, int padding, int extraFlags)
{
    // A floor of 8 also keeps the atlas sides above zero, which the divisions further down rely
    // on.
    maximumSize = std::max(maximumSize, 8);

    std::vector<PackSize> sizes(textureCount);
    // Starts at the most compact mode and only moves away from it: one DXT5 texture raises DXT1 to
    // DXT5, and anything that needs scaling or decoding forces pixels for good.
    int blockMode = kCopyDXT1;
    bool all16Bit = true, anyMipMaps = false, anyWithoutMipMaps = false;
    long long totalArea = 0;
    for (int i = 0; i < textureCount; ++i)
    {
        Texture2D* texture = textures[i];
        PackSize& size = sizes[i];
        size.width = texture->GetDataWidth();
        size.height = texture->GetDataHeight();
        // Each side is halved on its own, so 2048x256 with a maximum of 1024 becomes 1024x256 and
        // changes its proportions.
        while (size.width > maximumSize && size.width > 4)
        {
            size.width /= 2;
            blockMode = kBlitPixels;
        }
        while (size.height > maximumSize && size.height > 4)
        {
            size.height /= 2;
            blockMode = kBlitPixels;
        }
        TextureFormat format = texture->GetTextureFormat();
        if (format == kTexFormatNone)
            format = kTexFormatARGB32;
        if (format != kTexFormatARGB4444 && format != kTexFormatRGBA4444)
            all16Bit = false;
        if (format != kTexFormatDXT1 && format != kTexFormatDXT5)
            blockMode = kBlitPixels;
        else if (format == kTexFormatDXT5 && blockMode == kCopyDXT1)
            blockMode = kCopyDXT5;
        (texture->HasMipMap() ? anyMipMaps : anyWithoutMipMaps) = true;
        totalArea += (long long)size.width * size.height;
    }
    // Block copying cannot create missing levels, and ApplyAtlasTexture does not rebuild those of
    // a compressed atlas, so mixed input goes through pixels.
    if (anyMipMaps && anyWithoutMipMaps)
        blockMode = kBlitPixels;
    // An empty list also ends here.
    if (totalArea == 0)
    {
        ErrorString("Unable to pack textures into an atlas: they have no pixels");
        return false;
    }

    std::vector<int> order(textureCount);
    for (int i = 0; i < textureCount; ++i)
        order[i] = i;
    // Large textures go first, while big cells are still free. Sorting indices leaves the caller's
    // order intact for outRects.
    std::sort(order.begin(), order.end(), [&sizes](int a, int b) {
        return (long long)sizes[a].width * sizes[a].height > (long long)sizes[b].width * sizes[b].height;
    });

    // Sides grow by doubling but never past the maximum, also when it is not a power of two.
    const int side = int(std::sqrt(float(totalArea)));
    // Two 64x64 textures have area 8192; the root, 90, rounds up to 128, and 8192 / 128 gives a
    // height of 64.
    int atlasWidth = PowerOfTwoAtMost(side, maximumSize);
    int atlasHeight = PowerOfTwoAtMost(totalArea / atlasWidth, maximumSize);

    std::vector<AtlasPackNode*> placements(textureCount, nullptr);
    AtlasPackNode root(0, 0, 0, 0);
    int shrinkCount = 0;
    for (;;)
    {
        // Every attempt starts from an empty tree. Old placements dangle from here on, but the
        // loop ends normally only after all of them have been replaced.
        root.Reset(0, 0, float(atlasWidth), float(atlasHeight));
        bool allFit = true;
        for (int index : order)
        {
            placements[index] = root.Insert(float(sizes[index].width), float(sizes[index].height), float(padding), blockMode != kBlitPixels);
            if (placements[index] == nullptr)
            {
                allFit = false;
                break;
            }
        }
        if (allFit)
            break;
        // Growth comes before shrinking. With padding 2, those two 64x64 textures fail at 128x64
        // and 128x128 and fit at 128x256, if the maximum allows it.
        if (atlasWidth == maximumSize && atlasHeight == maximumSize)
        {
            for (PackSize& size : sizes)
                if (size.width > 4 && size.height > 4)
                {
                    size.width = size.width * 3 / 4;
                    size.height = size.height * 3 / 4;
                }
            // Scaled textures can no longer be copied as blocks, so the next attempt also drops
            // the 4-pixel alignment.
            blockMode = kBlitPixels;
            ++shrinkCount;
        }
        else if (atlasWidth == maximumSize)
            atlasHeight = std::min(atlasHeight * 2, maximumSize);
        else if (atlasHeight == maximumSize)
            atlasWidth = std::min(atlasWidth * 2, maximumSize);
        else if (atlasWidth >= atlasHeight)
            atlasHeight = std::min(atlasHeight * 2, maximumSize);
        else
            atlasWidth = std::min(atlasWidth * 2, maximumSize);
        // Bounds the loop, since textures with a side of 4 or less stop shrinking. Neither the
        // atlas nor outRects has been touched at this point.
        if (shrinkCount == 100)
            return false;
    }

    for (int i = 0; i < textureCount; ++i)
    {
        const AtlasPackNode* leaf = placements[i];
        const float x = leaf->x / atlasWidth;
        const float y = leaf->y / atlasHeight;
        // Padding is left out of the rectangle: 64 pixels at y = 66 in a 256-high atlas give y =
        // 0.2578 and height 0.25.
        outRects[i] = Rectf(x, y, (leaf->x + sizes[i].width) / atlasWidth - x, (leaf->y + sizes[i].height) / atlasHeight - y);
    }

    TextureFormat atlasFormat = kTexFormatARGB32;
    if (blockMode == kCopyDXT1)
        atlasFormat = kTexFormatDXT1;
    else if (blockMode == kCopyDXT5)
        atlasFormat = kTexFormatDXT5;
    else if (all16Bit)
    {
        // A 16-bit atlas is used only if the device supports one of the two layouts; otherwise it
        // stays ARGB32.
        const GraphicsCaps& caps = GetGraphicsCaps();
        if (caps.SupportsTextureFormat(kTexFormatARGB4444))
            atlasFormat = kTexFormatARGB4444;
        else if (caps.SupportsTextureFormat(kTexFormatRGBA4444))
            atlasFormat = kTexFormatRGBA4444;
    }

    if (!atlas->InitTexture(atlasWidth, atlasHeight, atlasFormat, (anyMipMaps ? Texture2D::kMipmapFlag : 0) | extraFlags, 1, -1, 0))
    {
        ErrorString("Unable to init atlas texture");
        return false;
    }
    atlas->UnshareTextureData();
    const SharedTextureData* atlasData = atlas->GetSharedData();
    // Clearing must come before the copies. It gives padding, unused cells and skipped textures a
    // defined value of zero.
    std::memset(atlasData->data, 0, atlasData->size);

    if (blockMode == kBlitPixels)
        CopyPixels(atlas, textures, order.data(), sizes.data(), placements.data(), textureCount, padding);
    else
        CopyBlocks(atlas, textures, order.data(), placements.data(), textureCount);
    return true;
}

void ApplyAtlasTexture(Texture2D* atlas, bool markNoLongerReadable)
{
    // A compressed atlas keeps the levels copied as blocks; for other formats the chain is
    // rebuilt.
    if (!IsAnyCompressedTextureFormat(atlas->GetTextureFormat()))
        atlas->RebuildMipMap();
    if (markNoLongerReadable)
    {
        // Both flags change before AwakeFromLoad, so they are already in place when it runs.
        atlas->SetIsReadable(false);
        atlas->SetIsUnreloadable(false);
    }
    atlas->AwakeFromLoad(kDefaultAwakeFromLoad);
}

bool PackTextureAtlasSimple(Texture2D* atlas, int maximumSize, int textureCount, Texture2D* const* textures,
                            Rectf* outRects, int padding, bool upload, bool markNoLongerReadable)
{
    maximumSize = std::min(maximumSize, GetGraphicsCaps().maxTextureSize);

    std::vector<Texture2D*> distinct;
    // Maps each input to its entry in distinct, with -1 for null: A, null, A, B gives 0, -1, 0, 1.
    std::vector<int> slot(textureCount, -1);
    for (int i = 0; i < textureCount; ++i)
    {
        if (textures[i] == nullptr)
        {
            outRects[i] = Rectf(0, 0, 0, 0);
            continue;
        }
        const std::vector<Texture2D*>::iterator found = std::find(distinct.begin(), distinct.end(), textures[i]);
        // Taken before push_back, which may invalidate the iterator. For a new texture it equals
        // the old size, the index it is about to get.
        slot[i] = int(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }

    // A list with no textures counts as success, while PackTextureAtlas would report it as having
    // no pixels.
    if (!distinct.empty())
    {
        std::vector<Rectf> rects(distinct.size());
        if (!PackTextureAtlas(atlas, maximumSize, int(distinct.size()), distinct.data(), rects.data(), padding, 0))
            return false;
        for (int i = 0; i < textureCount; ++i)
            if (slot[i] >= 0)
                outRects[i] = rects[slot[i]];
    }
    if (upload)
        ApplyAtlasTexture(atlas, markNoLongerReadable);
    return true;
}
