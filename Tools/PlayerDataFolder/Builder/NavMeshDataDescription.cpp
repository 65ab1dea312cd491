/*
 * Turns a parsed JSON description of navigation data into a filled NavMeshData, checking the form
 * and range of the values on the way. MakeNavMeshData reads the five parameters first, then tiles,
 * off-mesh links and height meshes in that order, handing each element to its own Read function.
 * They share one Reader, which holds the file for error positions and the caller's error string.
 * The first failed check writes its message, and its false return travels straight up, so reading
 * stops there. Tiles are gathered in a NavMeshBakeTile and baked into a byte blob, while links and
 * height meshes fill their runtime structures directly.
 */
#include "Tools/PlayerDataFolder/Builder/NavMeshDataDescription.h"

#include "Runtime/AI/NavMeshData.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <algorithm>
#include <cmath>

namespace GameBuilder
{
namespace
{
// The highest area whose bit still fits the 32-bit flags that ReadPolygon derives with 1u << area;
// a larger area would shift past the end.
const int kMaxArea = 31;

// Checks JSON values and converts them, reporting through its bool result. It keeps references to
// the file and the error string, so both must outlive it.
class Reader
{
public:
    Reader(const DescriptionFile& file, std::string& error) : m_File(file), m_Error(error) {}

    // Returns false in every case, so that a check can record its message and give up in one
    // return statement.
    bool Fail(const JSONValue& at, const std::string& message)
    {
        m_Error = ErrorAt(m_File, at.offset, message);
        return false;
    }
    bool Number(const JSONValue& value, const char* what, float& out)
    {
        // Finiteness is tested after the conversion to float, so a number such as 1e39, too large
        // for a float, is refused rather than stored as infinity.
        if (value.kind != JSONValue::kNumber || !std::isfinite(float(value.number)))
            return Fail(value, std::string(what) + " is a finite number");
        out = float(value.number);
        return true;
    }
    bool Integer(const JSONValue& value, const char* what, int64_t low, int64_t high, int64_t& out)
    {
        // Both bounds are inclusive. The flags are tested first, so value.integer is compared only
        // for a number marked as an integer and not as unsigned.
        if (value.kind != JSONValue::kNumber || !value.isInteger || value.isUnsigned || value.integer < low || value.integer > high)
            return Fail(value, std::string(what) + " is an integer from " + std::to_string(low) + " to " + std::to_string(high));
        out = value.integer;
        return true;
    }
    bool Point(const JSONValue& value, const char* what, std::array<float, 3>& out)
    {
        if (value.kind != JSONValue::kArray || value.elements.size() != 3)
            return Fail(value, std::string(what) + " is an array of three numbers");
        // A bad component is reported at its own place in the file, not at the array's. The
        // components before it have already been written to out.
        for (size_t i = 0; i < 3; ++i)
        {
            if (!Number(value.elements[i], what, out[i]))
                return false;
        }
        return true;
    }
    bool Vector(const JSONValue& value, const char* what, Vector3f& out)
    {
        // Reads into a local first, so out keeps its old value when a component fails.
        std::array<float, 3> point;
        if (!Point(value, what, point))
            return false;
        out = Vector3f(point[0], point[1], point[2]);
        return true;
    }
    // The member's array, or null (no error) when it is left out.
    bool Array(const JSONValue& object, const char* key, const JSONValue*& out)
    {
        out = object.Find(key);
        if (out != nullptr && out->kind != JSONValue::kArray)
            return Fail(*out, std::string("\"") + key + "\" is an array");
        return true;
    }
    bool Object(const JSONValue& value, const char* what)
    {
        return value.kind == JSONValue::kObject || Fail(value, std::string(what) + " is an object");
    }
    // Call this after Object has accepted the value; the Read functions join the two with || so
    // that a value of another kind never gets here.
    bool Keys(const JSONValue& value, std::initializer_list<const char*> keys, const char* what)
    {
        return KnownKeys(m_File, value, keys, what, m_Error);
    }

private:
    const DescriptionFile& m_File;
    std::string& m_Error;
};

// Expects an empty polygon, since indices are appended, and the number of vertices the tile
// already holds.
bool ReadPolygon(Reader& reader, const JSONValue& given, size_t vertexCount, NavMeshBakePolygon& polygon)
{
    if (!reader.Object(given, "a polygon") || !reader.Keys(given, {"vertices", "area"}, "a polygon"))
        return false;
    const JSONValue* vertices = nullptr;
    if (!reader.Array(given, "vertices", vertices))
        return false;
    // A list of the wrong length is reported at the list; a missing one has no place of its own,
    // so the polygon's is used.
    if (vertices == nullptr || vertices->elements.size() < 3 || vertices->elements.size() > 6)
        return reader.Fail(vertices != nullptr ? *vertices : given, "a polygon has 3 to 6 \"vertices\"");
    for (const JSONValue& index : vertices->elements)
    {
        int64_t value = 0;
        // With 4 vertices the indices 0 to 3 pass. With none the upper limit becomes -1, so every
        // index is refused.
        if (!reader.Integer(index, "a polygon's vertex", 0, int64_t(vertexCount) - 1, value))
            return false;
        polygon.verts.push_back(int(value));
    }
    int64_t area = 0;
    if (const JSONValue* given_area = given.Find("area"))
    {
        if (!reader.Integer(*given_area, "an area", 0, kMaxArea, area))
            return false;
    }
    polygon.area = uint8_t(area);
    // One bit per area: area 0 gives flags 1, area 2 gives 4.
    polygon.flags = 1u << area;
    return true;
}

// Writes blob only at the very end, once the whole tile has been accepted.
bool ReadTile(Reader& reader, const JSONValue& given, float tileSize, std::vector<uint8_t>& blob)
{
    if (!reader.Object(given, "a tile") || !reader.Keys(given, {"x", "y", "vertices", "polygons", "tree", "version"}, "a tile"))
        return false;
    NavMeshBakeTile tile;
    tile.tileSize = tileSize;
    int64_t x = 0;
    int64_t y = 0;
    const JSONValue* givenX = given.Find("x");
    const JSONValue* givenY = given.Find("y");
    // A coordinate left out stays 0. The range is -1048576 to 1048576, so the conversions to int
    // below lose nothing.
    if ((givenX != nullptr && !reader.Integer(*givenX, "a tile's x", -(1 << 20), 1 << 20, x)) ||
        (givenY != nullptr && !reader.Integer(*givenY, "a tile's y", -(1 << 20), 1 << 20, y)))
        return false;
    tile.tileX = int(x);
    tile.tileY = int(y);
    const JSONValue* vertices = nullptr;
    const JSONValue* polygons = nullptr;
    if (!reader.Array(given, "vertices", vertices) || !reader.Array(given, "polygons", polygons))
        return false;
    if (vertices == nullptr || polygons == nullptr || polygons->elements.empty())
        return reader.Fail(given, "a tile has \"vertices\" and at least one of its \"polygons\"");
    if (vertices->elements.size() > 0xFFFF || polygons->elements.size() > 0xFFFF)
        return reader.Fail(given, "a tile has at most 65535 vertices and polygons");
    // Vertices must be read before polygons, because ReadPolygon checks its indices against
    // tile.verts.size().
    for (const JSONValue& vertex : vertices->elements)
    {
        tile.verts.emplace_back();
        if (!reader.Point(vertex, "a vertex", tile.verts.back()))
            return false;
    }
    for (const JSONValue& polygon : polygons->elements)
    {
        tile.polys.emplace_back();
        if (!ReadPolygon(reader, polygon, tile.verts.size(), tile.polys.back()))
            return false;
    }
    // When "tree" or "version" is left out, the tile keeps the value NavMeshBakeTile starts with.
    if (const JSONValue* tree = given.Find("tree"))
    {
        if (tree->kind != JSONValue::kBool)
            return reader.Fail(*tree, "\"tree\" is true or false");
        tile.buildTree = tree->boolean;
    }
    if (const JSONValue* version = given.Find("version"))
    {
        int64_t value = 0;
        if (!reader.Integer(*version, "a tile's \"version\"", 1, 0xFFFF, value))
            return false;
        tile.version = int(value);
    }
    blob = BakeNavMeshTile(tile);
    return true;
}

// Only "start" and "end" are required; for other keys left out, the link keeps what it held on
// entry.
bool ReadLink(Reader& reader, const JSONValue& given, AutoOffMeshLinkData& link)
{
    if (!reader.Object(given, "an off-mesh link") ||
        !reader.Keys(given, {"start", "end", "radius", "linkType", "area", "bidirectional"}, "an off-mesh link"))
        return false;
    const JSONValue* start = given.Find("start");
    const JSONValue* end = given.Find("end");
    if (start == nullptr || end == nullptr)
        return reader.Fail(given, "an off-mesh link has a \"start\" and an \"end\"");
    if (!reader.Vector(*start, "\"start\"", link.m_Start) || !reader.Vector(*end, "\"end\"", link.m_End))
        return false;
    if (const JSONValue* radius = given.Find("radius"))
    {
        if (!reader.Number(*radius, "\"radius\"", link.m_Radius))
            return false;
    }
    // Shared by "linkType" and "area"; each reads it only after Integer has succeeded and
    // overwritten it.
    int64_t value = 0;
    if (const JSONValue* type = given.Find("linkType"))
    {
        if (!reader.Integer(*type, "\"linkType\"", 0, 0xFFFF, value))
            return false;
        link.m_LinkType = uint16_t(value);
    }
    if (const JSONValue* area = given.Find("area"))
    {
        if (!reader.Integer(*area, "an area", 0, kMaxArea, value))
            return false;
        link.m_Area = uint8_t(value);
    }
    if (const JSONValue* both = given.Find("bidirectional"))
    {
        if (both->kind != JSONValue::kBool)
            return reader.Fail(*both, "\"bidirectional\" is true or false");
        link.m_LinkDirection = both->boolean ? 1 : 0;
    }
    return true;
}

bool ReadHeightMesh(Reader& reader, const JSONValue& given, HeightMeshData& mesh)
{
    if (!reader.Object(given, "a height mesh") || !reader.Keys(given, {"vertices", "indices"}, "a height mesh"))
        return false;
    const JSONValue* vertices = nullptr;
    const JSONValue* indices = nullptr;
    if (!reader.Array(given, "vertices", vertices) || !reader.Array(given, "indices", indices))
        return false;
    // An empty "indices" array passes, as 0 % 3 is 0, but a missing one does not. At least one
    // vertex is required, which the bounds below rely on.
    if (vertices == nullptr || vertices->elements.empty() || indices == nullptr || indices->elements.size() % 3 != 0)
        return reader.Fail(given, "a height mesh has \"vertices\" and \"indices\", three a triangle");
    // The box starts inside out, so the first vertex sets both corners and later ones can only
    // widen it.
    Vector3f low(INFINITY, INFINITY, INFINITY);
    Vector3f high(-INFINITY, -INFINITY, -INFINITY);
    for (const JSONValue& vertex : vertices->elements)
    {
        Vector3f point;
        if (!reader.Vector(vertex, "a vertex", point))
            return false;
        mesh.m_Vertices.push_back(point);
        low = Vector3f(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z));
        high = Vector3f(std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z));
    }
    for (const JSONValue& index : indices->elements)
    {
        int64_t value = 0;
        if (!reader.Integer(index, "a height mesh's index", 0, int64_t(mesh.m_Vertices.size()) - 1, value))
            return false;
        mesh.m_Indices.push_back(int32_t(value));
    }
    // Centre and half size: vertices with x from 0 to 10 give a centre x of 5 and an extent x of
    // 5.
    mesh.m_Bounds = AABB((low + high) * 0.5f, (high - low) * 0.5f);
    return true;
}
}

// Appends to the lists data already has. On failure data is not rolled back: the parameters and
// the elements read before the error may remain in it.
bool MakeNavMeshData(const DescriptionFile& file, NavMeshData& data, std::string& error)
{
    Reader reader(file, error);
    const JSONValue& root = file.root;
    if (!reader.Object(root, "navigation data") ||
        !reader.Keys(root, {"tileSize", "walkableHeight", "walkableRadius", "walkableClimb", "cellSize", "tiles", "offMeshLinks", "heightMeshes"},
                     "navigation data"))
        return false;
    NavMeshParams params{0, 0, 0, 0, 0};
    // Pairs each required key with the field it fills. A new parameter needs an entry here and its
    // key in the list above, or Keys would refuse it.
    const std::pair<const char*, float*> fields[] = {{"tileSize", &params.tileSize}, {"walkableHeight", &params.walkableHeight},
                                                     {"walkableRadius", &params.walkableRadius}, {"walkableClimb", &params.walkableClimb},
                                                     {"cellSize", &params.cellSize}};
    for (const auto& field : fields)
    {
        const JSONValue* given = root.Find(field.first);
        if (given == nullptr)
            return reader.Fail(root, std::string("navigation data has \"") + field.first + "\"");
        if (!reader.Number(*given, field.first, *field.second))
            return false;
    }
    // Find cannot return null here, since the loop has already required the key. The other four
    // parameters are only checked for being finite.
    if (!(params.tileSize > 0.0f))
        return reader.Fail(*root.Find("tileSize"), "\"tileSize\" is above 0");
    data.SetNavMeshParams(params);
    const JSONValue* tiles = nullptr;
    const JSONValue* links = nullptr;
    const JSONValue* meshes = nullptr;
    // All three lists have their kind checked before any element is read, so a "heightMeshes" that
    // is no array is reported ahead of a bad tile.
    if (!reader.Array(root, "tiles", tiles) || !reader.Array(root, "offMeshLinks", links) || !reader.Array(root, "heightMeshes", meshes))
        return false;
    // A list left out is null and the loop ends at once; the same test guards the two loops below.
    for (size_t i = 0; tiles != nullptr && i < tiles->elements.size(); ++i)
    {
        std::vector<uint8_t> blob;
        // Every tile is baked with the same tile size that was stored in the parameters.
        if (!ReadTile(reader, tiles->elements[i], params.tileSize, blob))
            return false;
        NavMeshTileData tile;
        for (uint8_t b : blob)
            tile.m_MeshData.push_back(b);
        data.GetNavMeshTiles().push_back(std::move(tile));
    }
    for (size_t i = 0; links != nullptr && i < links->elements.size(); ++i)
    {
        // A new link for each element, so keys left out of one do not take over the values of the
        // link before it.
        AutoOffMeshLinkData link;
        if (!ReadLink(reader, links->elements[i], link))
            return false;
        data.GetOffMeshLinks().push_back(link);
    }
    for (size_t i = 0; meshes != nullptr && i < meshes->elements.size(); ++i)
    {
        HeightMeshData mesh;
        if (!ReadHeightMesh(reader, meshes->elements[i], mesh))
            return false;
        data.GetHeightMeshes().push_back(std::move(mesh));
    }
    return true;
}
}
