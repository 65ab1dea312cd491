#pragma once

#include "Runtime/Math/Rect.h"

class Texture2D;

// One node of the atlas placement tree: a leaf is a free or used rectangle of atlas pixels, an
// inner node a rectangle cut in two. A node owns its children.
struct AtlasPackNode
{
    AtlasPackNode(float inX, float inY, float inWidth, float inHeight)
        : left(nullptr), right(nullptr), x(inX), y(inY), width(inWidth), height(inHeight), used(false) {}
    ~AtlasPackNode()                                        { DeleteChildren(); }
    AtlasPackNode(const AtlasPackNode&) = delete;
    AtlasPackNode& operator=(const AtlasPackNode&) = delete;

    // the leaf that receives a w x h rectangle followed by padding pixels (cells cut on 4-pixel
    // steps when aligned), or null when it does not fit
    AtlasPackNode* Insert(float w, float h, float padding, bool alignTo4);
    // a fresh leaf of this rectangle; the subtree is deleted
    void           Reset(float inX, float inY, float inWidth, float inHeight);

    AtlasPackNode* left;
    AtlasPackNode* right;
    float          x, y, width, height;
    bool           used;

private:
    void           DeleteChildren();
};

// Packs n textures (nulls allowed, repeats packed once) into atlas with sides up to maximumSize
// (and the device's maximum), writes each one's normalised rectangle ((0, 0, 0, 0) for nulls) and,
// with upload, applies and uploads the atlas. False when packing fails.
bool PackTextureAtlasSimple(Texture2D* atlas, int maximumSize, int textureCount, Texture2D* const* textures,
                            Rectf* outRects, int padding, bool upload, bool markNoLongerReadable);
// Packs n distinct non-null textures; the atlas is reinitialised and filled but not uploaded.
// extraFlags are ORed into the atlas's creation flags. False (logged where it is an error) when the
// textures do not fit after 100 shrink steps, have no area, or the atlas cannot be made.
bool PackTextureAtlas(Texture2D* atlas, int maximumSize, int textureCount, Texture2D* const* textures,
                      Rectf* outRects, int padding, int extraFlags);
// Rebuilds the mip chain of an uncompressed atlas, optionally clears its readable and frozen
// flags, and uploads it.
void ApplyAtlasTexture(Texture2D* atlas, bool markNoLongerReadable);
