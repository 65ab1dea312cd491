/*
 * Turns a texture rectangle, or an outline the caller supplies, into a sprite's mesh, outline
 * paths and bounds. The paths come from the pixels or from the given outline; whichever outputs
 * the request points to are then filled from the same generator. Mesh vertices leave in units
 * around the pivot, outline points in pixels around the pivot, and the bounds in pixels from the
 * rectangle's corner.
 */
#include "Runtime/Graphics/SpriteUtility.h"

#include "Runtime/Graphics/SpriteMeshGenerator.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// The rectangle's pixels row after row; false when the texture cannot be read.
bool ReadRectanglePixels(const Texture2D& texture, int x, int y, int width, int height, dynamic_array<ColorRGBA32>& pixels)
{
    const int textureWidth = texture.GetDataWidth(), textureHeight = texture.GetDataHeight();
    dynamic_array<ColorRGBA32> all(size_t(textureWidth) * size_t(textureHeight), kMemTempAlloc);
    if (textureWidth <= 0 || textureHeight <= 0 || !texture.GetPixels32(0, all.data()))
        return false;
    // Starting out transparent, the parts of the rectangle that lie outside the texture read as
    // empty pixels.
    pixels.resize_initialized(size_t(width) * size_t(height), ColorRGBA32(0, 0, 0, 0));
    for (int row = 0; row < height; ++row)
    {
        const int sourceRow = y + row;
        if (sourceRow < 0 || sourceRow >= textureHeight)
            continue;
        // Clips the row to the texture: x = -2 with width 8 copies texture columns 0 to 5 into
        // rectangle columns 2 to 7.
        const int first = std::max(x, 0), last = std::min(x + width, textureWidth);
        // A rectangle wholly beside the texture gives last <= first, and the row stays
        // transparent.
        if (last > first)
            std::memcpy(&pixels[size_t(row) * width + (first - x)], &all[size_t(sourceRow) * textureWidth + first],
                        size_t(last - first) * sizeof(ColorRGBA32));
    }
    return true;
}

void BuildOwnOutline(SpriteMeshGenerator& generator, const Polygon2D::TPaths& outline, const Rectf& rect, int width, int height)
{
    for (const Polygon2D::TPath& points : outline)
    {
        generator.GetPaths().push_back(SpriteMeshGenerator::Path());
        SpriteMeshGenerator::Path& path = generator.GetPaths().back();
        // Outline points are in texture pixels, while the generator works from the rectangle's
        // corner.
        for (const Vector2f& point : points)
            path.m_Points.push_back(SpriteMeshGenerator::Vertex::At(point.x - rect.x, point.y - rect.y));
        // The base points are copied once the path is complete, so both lists start out equal.
        path.m_BasePoints = path.m_Points;
        path.SetSize(width, height);
    }
}
}

bool GenerateSpriteShape(const Texture2D& texture, float pixelsToUnits, const Rectf& rect, const Vector2f& pivotOffset,
                         const SpriteShapeRequest& request)
{
    // The size is cut to whole pixels, and a negative one becomes 0.
    const int width = std::max(int(rect.width), 0), height = std::max(int(rect.height), 0);
    SpriteMeshGenerator generator;
    // An empty outline counts as none, and the texture is traced instead.
    const bool ownOutline = request.ownOutline != nullptr && !request.ownOutline->empty();
    if (ownOutline)
        BuildOwnOutline(generator, *request.ownOutline, rect, width, height);
    else
    {
        dynamic_array<ColorRGBA32> pixels(kMemSprites);
        if (!ReadRectanglePixels(texture, int(rect.x), int(rect.y), width, height, pixels))
        {
            ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?");
            return false;
        }
        // The generator's scale runs the other way: detail 1 becomes 0 and 0.25 becomes 0.75.
        // Values above 1 count as 1, and a negative one passes through unchanged to ask for
        // automatic detail.
        const float detail = request.detail >= 0.0f ? 1.0f - std::min(request.detail, 1.0f) : request.detail;
        // The limits are applied while the value is still unsigned, so a huge extrude becomes 32
        // before the conversion to int.
        const int extrude = int(std::min(std::max(request.extrude, 1u), 32u));
        generator.MakeShape(pixels.data(), width, height, detail, request.alphaTolerance, request.holeDetection, extrude, 1.0f,
                            request.simplifyMode);
    }

    bool ok = true;
    if (request.mesh != nullptr)
    {
        // A failed decomposition does not end the function: the outline and bounds are still
        // filled, and the result is returned at the end. The last argument is false for a supplied
        // outline, whose fractional points must be kept.
        ok = generator.Decompose(&request.mesh->vertices, &request.mesh->indices, !ownOutline);
        // Reversing the whole list flips the winding of each triangle, though their order flips
        // too: 0 1 2 3 4 5 becomes 5 4 3 2 1 0.
        std::reverse(request.mesh->indices.begin(), request.mesh->indices.end());
        for (Vector2f& v : request.mesh->vertices)
            v = (v - pivotOffset) / pixelsToUnits;
    }
    if (request.outline != nullptr)
    {
        request.outline->clear();
        for (int i = 0; i < generator.GetPathCount(); ++i)
        {
            const SpriteMeshGenerator::Path path = generator.GetPath(i);
            request.outline->push_back(Polygon2D::TPath());
            Polygon2D::TPath& points = request.outline->back();
            points.reserve(path.m_Points.size());
            // Just the pivot is taken off here; dividing by pixels per unit is left to the caller,
            // unlike for the mesh.
            for (const SpriteMeshGenerator::Vertex& v : path.m_Points)
                points.push_back(Vector2f(v.x, v.y) - pivotOffset);
        }
    }
    // When the generator has no bounds to give, as for a fully transparent rectangle, the whole
    // rectangle stands in, measured from its own corner.
    if (request.meshRect != nullptr && !generator.FindBounds(*request.meshRect))
        *request.meshRect = Rectf(0, 0, float(width), float(height));
    return ok;
}
