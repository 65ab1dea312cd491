/*
 * Reads the meshes of a glTF file into plain GltfMesh records and stores such a record in an
 * engine Mesh. ReadGltfMeshes parses the bytes with tinygltf, whose file access goes through
 * callbacks bound to one folder, then ReadMesh checks and converts each mesh. Conversion negates x
 * throughout, turns the triangles round and flips v, so a change to one of these has to be matched
 * in the others. StoreGltfMesh relies on the counts and index ranges checked while reading. Errors
 * gain context on the way up: the accessor, then the mesh, then the path.
 */
#include "Tools/PlayerDataFolder/Builder/GltfMeshes.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/BlendShapeOperations.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <limits>

namespace GameBuilder
{
namespace
{
namespace fs = std::filesystem;

// More vertices or indices than this in one accessor is refused before anything is made of it.
const size_t kMaxElements = size_t(1) << 24;
// Each morph target becomes a shape of a single frame, which is reached in full at this weight.
const float kBlendShapeFrameWeight = 100.0f;

// Where buffer files may come from: the .gltf's own folder, below it, by relative paths only.
struct BufferFolder
{
    // When empty, FileInFolder refuses every path, so a glTF file with separate buffer files
    // cannot be loaded.
    std::string folder;
};

// Decides by the normalised text of the path: "parts/../body.bin" becomes "body.bin" and is taken,
// while "parts/../../body.bin" becomes "../body.bin" and is refused, as are absolute paths. Sets
// resolved only on success.
bool FileInFolder(const std::string& path, const BufferFolder& where, fs::path& resolved)
{
    if (where.folder.empty())
        return false;
    const fs::path relative = fs::path(path).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..")
        return false;
    resolved = fs::path(where.folder) / relative;
    return true;
}

// user is the BufferFolder handed to SetFsCallbacks. The error code keeps is_regular_file from
// throwing through the loader.
bool BufferFileExists(const std::string& path, void* user)
{
    fs::path resolved;
    std::error_code code;
    return FileInFolder(path, *static_cast<BufferFolder*>(user), resolved) && fs::is_regular_file(resolved, code);
}

// The loader's hook for expanding paths. Returning the path unchanged means that "~" and
// environment variables have no special meaning in a buffer's name.
std::string SamePath(const std::string& path, void*)
{
    return path;
}

// Repeats the folder test instead of counting on BufferFileExists having been asked first.
// Messages are appended, because the loader gathers its own text in the same string.
bool ReadBufferFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void* user)
{
    fs::path resolved;
    if (!FileInFolder(path, *static_cast<BufferFolder*>(user), resolved))
    {
        if (error != nullptr)
            *error += "the buffer \"" + path + "\" is not a file beside the glTF file";
        return false;
    }
    std::ifstream input(resolved, std::ios::binary);
    if (!input)
    {
        if (error != nullptr)
            *error += "the buffer \"" + path + "\" cannot be read";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    return true;
}

// Fills the loader's slot for writing files; nothing is saved here, so a write is answered with
// failure.
bool WriteNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*)
{
    return false;
}

// Images stay as the file has them: meshes need none.
bool KeepImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    return true;
}

// The first line of the loader's message, without its trailing space.
std::string GltfFirstLine(std::string text)
{
    // Without a line break find gives npos, and substr then keeps the whole text.
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text.empty() ? std::string("not a glTF 2.0 file") : text;
}

// Where the elements of an accessor lie in its view's buffer: the first one and the stride, every
// element inside the view and the view inside the buffer; null when any is not.
const unsigned char* ElementsInBuffer(const tinygltf::Model& model, const tinygltf::Accessor& accessor, size_t elementSize, size_t& stride)
{
    // An accessor without a view has index -1 here and is refused like one whose index is too
    // high.
    if (accessor.bufferView < 0 || size_t(accessor.bufferView) >= model.bufferViews.size())
        return nullptr;
    const tinygltf::BufferView& view = model.bufferViews[size_t(accessor.bufferView)];
    if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size())
        return nullptr;
    const std::vector<unsigned char>& buffer = model.buffers[size_t(view.buffer)].data;
    // A stride of 0 means tightly packed: three floats then follow each other every 12 bytes.
    stride = view.byteStride != 0 ? view.byteStride : elementSize;
    // The offset is compared first, so the subtraction cannot wrap below zero; adding offset and
    // length instead could overflow on large values from the file. A stride shorter than an
    // element would make elements overlap.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset || stride < elementSize)
        return nullptr;
    if (accessor.count > 0)
    {
        if (accessor.byteOffset > view.byteLength || elementSize > view.byteLength - accessor.byteOffset)
            return nullptr;
        // The last element needs only its own size, not a full stride. With a view of 44 bytes,
        // elements of 12 and a stride of 16, room is 32 and 32 / 16 = 2, so up to 3 elements fit,
        // at 0, 16 and 32, the last ending at 44.
        const size_t room = view.byteLength - accessor.byteOffset - elementSize;
        if (accessor.count - 1 > room / stride)
            return nullptr;
    }
    return buffer.data() + view.byteOffset + accessor.byteOffset;
}

// One accessor read as floats, components per element; integer components are normalised when the
// accessor says so, else taken as they are.
class AccessorReader
{
public:
    // Keeps references to both arguments, so they must outlive the reader.
    AccessorReader(const tinygltf::Model& model, std::string& error) : m_Model(model), m_Error(error) {}

    // Replaces values with the elements laid end to end: component c of element e is at e *
    // components + c. The name in what opens each error text. On false, values and count must not
    // be used.
    bool Read(int index, const char* what, int type, std::vector<float>& values, size_t& count) const
    {
        if (index < 0 || size_t(index) >= m_Model.accessors.size())
            return Fail(std::string(what) + " names no accessor of the file");
        const tinygltf::Accessor& accessor = m_Model.accessors[size_t(index)];
        if (accessor.type != type)
            return Fail(std::string(what) + " is an accessor of the wrong type");
        if (accessor.sparse.isSparse)
            return Fail(std::string(what) + " is a sparse accessor, which is not supported");
        if (accessor.count > kMaxElements)
            return Fail(std::string(what) + " has more than " + std::to_string(kMaxElements) + " elements");
        // The library answers a negative number for types it does not know, so these are tested
        // before they are turned into sizes.
        const int components = tinygltf::GetNumComponentsInType(uint32_t(accessor.type));
        const int componentSize = tinygltf::GetComponentSizeInBytes(uint32_t(accessor.componentType));
        if (components <= 0 || componentSize <= 0)
            return Fail(std::string(what) + " has an unknown component type");
        size_t stride = 0;
        const unsigned char* first = ElementsInBuffer(m_Model, accessor, size_t(components) * size_t(componentSize), stride);
        if (first == nullptr)
            return Fail(std::string(what) + " reaches past the end of its buffer");
        count = accessor.count;
        values.resize(count * size_t(components));
        for (size_t e = 0; e < count; ++e)
        {
            for (int c = 0; c < components; ++c)
                values[e * size_t(components) + size_t(c)] = Component(first + e * stride + size_t(c * componentSize), accessor);
        }
        return true;
    }

    // Replaces the error text and returns false, so a check can fail in one statement. ReadMesh
    // later puts the mesh's name in front.
    bool Fail(const std::string& text) const
    {
        m_Error = text;
        return false;
    }

private:
    // Values wider than a byte are copied out with memcpy, as offsets from the file need not be
    // aligned. Normalised signed values are clamped, because the lowest one overshoots: -128 / 127
    // is about -1.008 and becomes -1. An unsigned byte of 51 gives 51 / 255 = 0.2.
    static float Component(const unsigned char* at, const tinygltf::Accessor& accessor)
    {
        switch (accessor.componentType)
        {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: { float v; std::memcpy(&v, at, 4); return v; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return accessor.normalized ? float(*at) / 255.0f : float(*at);
            case TINYGLTF_COMPONENT_TYPE_BYTE: { const float v = float(int8_t(*at)); return accessor.normalized ? std::max(v / 127.0f, -1.0f) : v; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t v; std::memcpy(&v, at, 2); return accessor.normalized ? float(v) / 65535.0f : float(v); }
            case TINYGLTF_COMPONENT_TYPE_SHORT: { int16_t v; std::memcpy(&v, at, 2); return accessor.normalized ? std::max(float(v) / 32767.0f, -1.0f) : float(v); }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t v; std::memcpy(&v, at, 4); return float(v); }
            default: return 0.0f;
        }
    }

    // Both members are references, which is also why the const Read can still write the error.
    const tinygltf::Model& m_Model;
    std::string& m_Error;
};

// Indices are read exactly: an unsigned int index above 2^24 would not survive a float.
bool ReadIndices(const tinygltf::Model& model, int index, std::vector<uint32_t>& indices, std::string& error)
{
    if (index < 0 || size_t(index) >= model.accessors.size())
    {
        error = "a primitive's indices name no accessor of the file";
        return false;
    }
    const tinygltf::Accessor& accessor = model.accessors[size_t(index)];
    if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
    {
        if (accessor.type != TINYGLTF_TYPE_SCALAR || accessor.sparse.isSparse || accessor.count > kMaxElements)
        {
            error = "a primitive's indices are not a plain accessor of scalars";
            return false;
        }
        // Copied straight as 32-bit values, with the same bounds check that AccessorReader uses.
        size_t stride = 0;
        const unsigned char* first = ElementsInBuffer(model, accessor, 4, stride);
        if (first == nullptr)
        {
            error = "a primitive's indices reach past the end of their buffer";
            return false;
        }
        indices.resize(accessor.count);
        for (size_t i = 0; i < accessor.count; ++i)
            std::memcpy(&indices[i], first + i * stride, 4);
        return true;
    }
    if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && accessor.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
    {
        error = "a primitive's indices are not unsigned integers";
        return false;
    }
    // The 8- and 16-bit indices can share the float path: their highest value, 65535, is well
    // below 2^24, up to which a float holds every whole number.
    std::vector<float> values;
    size_t count = 0;
    if (!AccessorReader(model, error).Read(index, "a primitive's indices", TINYGLTF_TYPE_SCALAR, values, count))
        return false;
    indices.resize(count);
    for (size_t i = 0; i < count; ++i)
        indices[i] = uint32_t(values[i]);
    return true;
}

// An absent attribute gives -1, which ReadVectors and ReadColors take as nothing to read.
int AttributeOf(const tinygltf::Primitive& primitive, const std::string& name)
{
    const auto found = primitive.attributes.find(name);
    return found != primitive.attributes.end() ? found->second : -1;
}

// The vectors of an attribute, count checked against the vertices; absent gives none.
template<class T, int N>
bool ReadVectors(const AccessorReader& reader, int index, const char* what, int type, size_t vertices, std::vector<T>& out, std::string& error)
{
    // Success with out left as it was, so an empty vector later means that the file lacks the
    // attribute.
    if (index < 0)
        return true;
    std::vector<float> values;
    size_t count = 0;
    if (!reader.Read(index, what, type, values, count))
        return false;
    // Streams are stored beside the positions vertex by vertex, so one of another length cannot be
    // matched to them.
    if (count != vertices)
    {
        error = std::string(what) + " has " + std::to_string(count) + " elements for " + std::to_string(vertices) + " vertices";
        return false;
    }
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Writes N floats through the start of T, so T must begin with N consecutive floats, and N
        // must equal the components of type. With N = 3, element 2 comes from values[6] to
        // values[8].
        float* into = reinterpret_cast<float*>(&out[i]);
        for (int c = 0; c < N; ++c)
            into[c] = values[i * N + size_t(c)];
    }
    return true;
}

// COLOR_0 of four components, or of three with alpha 1.
bool ReadColors(const tinygltf::Model& model, const AccessorReader& reader, int index, size_t vertices, std::vector<ColorRGBAf>& colors, std::string& error)
{
    // The index is tested before it is used to look up the type. One that is absent or out of
    // range falls through to ReadVectors, which skips the first and reports the second.
    if (index >= 0 && size_t(index) < model.accessors.size() && model.accessors[size_t(index)].type == TINYGLTF_TYPE_VEC3)
    {
        std::vector<Vector3f> rgb;
        if (!ReadVectors<Vector3f, 3>(reader, index, "COLOR_0", TINYGLTF_TYPE_VEC3, vertices, rgb, error))
            return false;
        colors.resize(rgb.size());
        for (size_t i = 0; i < rgb.size(); ++i)
            colors[i] = ColorRGBAf(rgb[i].x, rgb[i].y, rgb[i].z, 1.0f);
        return true;
    }
    return ReadVectors<ColorRGBAf, 4>(reader, index, "COLOR_0", TINYGLTF_TYPE_VEC4, vertices, colors, error);
}

// Negates x, which turns glTF's right-handed axes into left-handed ones. Normals and morph deltas
// go through here; positions, tangents and bind matrices make the same change in place.
Vector3f Mirrored(const Vector3f& v)
{
    return Vector3f(-v.x, v.y, v.z);
}

// The skin's inverse bind matrices for the mesh, mirrored as the vertices are.
bool ReadBindposes(const tinygltf::Model& model, int meshIndex, std::vector<Matrix4x4f>& bindposes, std::string& error)
{
    // The first node that has both this mesh and a skin decides; later ones are not looked at.
    // With no such node, bindposes stays empty and the mesh counts as unskinned.
    for (const tinygltf::Node& node : model.nodes)
    {
        if (node.mesh != meshIndex || node.skin < 0)
            continue;
        if (size_t(node.skin) >= model.skins.size())
        {
            error = "a node names no skin of the file";
            return false;
        }
        const tinygltf::Skin& skin = model.skins[size_t(node.skin)];
        // glTF lets a skin leave the matrices out, which means an identity for each joint;
        // mirroring an identity changes nothing.
        if (skin.inverseBindMatrices < 0)
        {
            bindposes.assign(skin.joints.size(), Matrix4x4f::identity);
            return true;
        }
        std::vector<float> values;
        size_t count = 0;
        if (!AccessorReader(model, error).Read(skin.inverseBindMatrices, "a skin's inverse bind matrices", TINYGLTF_TYPE_MAT4, values, count))
            return false;
        bindposes.resize(count);
        for (size_t m = 0; m < count; ++m)
        {
            Matrix4x4f pose(&values[m * 16]);
            // Mirrored on both sides: S M S with S = diag(-1, 1, 1, 1).
            for (int row = 0; row < 4; ++row)
            {
                for (int column = 0; column < 4; ++column)
                {
                    // Negates the entries where exactly one of row and column is 0. Entry (0, 0)
                    // would be negated twice and so keeps its sign, while an x translation of 2 at
                    // (0, 3) becomes -2.
                    if ((row == 0) != (column == 0))
                        pose.Get(row, column) = -pose.Get(row, column);
                }
            }
            bindposes[m] = pose;
        }
        return true;
    }
    return true;
}

// Fills four joint and weight pairs for each vertex, largest weight first and adding up to 1.
// bones is the number of bind matrices, so ReadBindposes has to run before this.
bool ReadInfluences(const tinygltf::Model& model, const tinygltf::Primitive& primitive, size_t vertices, size_t bones,
                    std::vector<BoneInfluence>& influences, std::string& error)
{
    const int joints = AttributeOf(primitive, "JOINTS_0");
    const int weights = AttributeOf(primitive, "WEIGHTS_0");
    // A mesh with neither attribute is unskinned, and influences stays empty.
    if (joints < 0 && weights < 0)
        return true;
    if (joints < 0 || weights < 0)
    {
        error = "JOINTS_0 and WEIGHTS_0 come together";
        return false;
    }
    AccessorReader reader(model, error);
    std::vector<Vector4f> jointValues, weightValues;
    if (!ReadVectors<Vector4f, 4>(reader, joints, "JOINTS_0", TINYGLTF_TYPE_VEC4, vertices, jointValues, error) ||
        !ReadVectors<Vector4f, 4>(reader, weights, "WEIGHTS_0", TINYGLTF_TYPE_VEC4, vertices, weightValues, error))
        return false;
    influences.resize(vertices);
    for (size_t v = 0; v < vertices; ++v)
    {
        std::pair<float, int32_t> pairs[4];
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            const float joint = jointValues[v][i];
            // Weights that are negative, infinite or not a number count as 0, so they cannot spoil
            // the sum.
            const float weight = std::isfinite(weightValues[v][i]) && weightValues[v][i] > 0.0f ? weightValues[v][i] : 0.0f;
            // Only slots with a weight are held to the range of joints, since files may leave
            // anything in unused ones. Put as a negation, the test also refuses a joint that is
            // not a number.
            if (weight > 0.0f && !(joint >= 0.0f && joint < float(bones)))
            {
                error = "vertex " + std::to_string(v) + " is weighted to a joint the skin does not have";
                return false;
            }
            // Unused slots point to joint 0, which keeps an index that was not checked out of the
            // mesh.
            pairs[i] = {weight, weight > 0.0f ? int32_t(joint) : 0};
            sum += weight;
        }
        // Stable, so equal weights keep the file's order and the result is the same on every
        // platform.
        std::stable_sort(std::begin(pairs), std::end(pairs), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; i < 4; ++i)
        {
            // Weights 0.5, 1, 0.5 and 0 are sorted to 1, 0.5, 0.5 and 0, and divided by their sum
            // of 2 give 0.5, 0.25, 0.25 and 0. A vertex without weight keeps four zeros, which
            // avoids dividing by 0.
            influences[v].weight[i] = sum > 0.0f ? pairs[i].first / sum : 0.0f;
            influences[v].boneIndex[i] = pairs[i].second;
        }
    }
    return true;
}

// Makes one shape from each morph target of the primitive, in file order, with deltas for the same
// vertices as the mesh.
bool ReadBlendShapes(const tinygltf::Model& model, const tinygltf::Mesh& source, const tinygltf::Primitive& primitive, size_t vertices,
                     std::vector<GltfBlendShape>& shapes, std::string& error)
{
    // Static so that the reference below has something lasting to refer to when the mesh names no
    // targets.
    static const tinygltf::Value kNoNames;
    const tinygltf::Value& names = source.extras.IsObject() && source.extras.Has("targetNames") ? source.extras.Get("targetNames") : kNoNames;
    AccessorReader reader(model, error);
    for (size_t t = 0; t < primitive.targets.size(); ++t)
    {
        const std::map<std::string, int>& target = primitive.targets[t];
        GltfBlendShape shape;
        // Names come from the mesh's extras, a common convention rather than part of the targets
        // themselves. A missing or non-text entry falls back to its number, so the first target is
        // "target0".
        shape.name = names.IsArray() && t < names.ArrayLen() && names.Get(int(t)).IsString() ? names.Get(int(t)).Get<std::string>()
                                                                                            : "target" + std::to_string(t);
        auto find = [&](const char* name) {
            const auto found = target.find(name);
            return found != target.end() ? found->second : -1;
        };
        if (!ReadVectors<Vector3f, 3>(reader, find("POSITION"), "a morph target's POSITION", TINYGLTF_TYPE_VEC3, vertices, shape.positions, error) ||
            !ReadVectors<Vector3f, 3>(reader, find("NORMAL"), "a morph target's NORMAL", TINYGLTF_TYPE_VEC3, vertices, shape.normals, error) ||
            !ReadVectors<Vector3f, 3>(reader, find("TANGENT"), "a morph target's TANGENT", TINYGLTF_TYPE_VEC3, vertices, shape.tangents, error))
            return false;
        // StoreGltfMesh passes the positions on without testing for their absence, so a target
        // that changes only normals gets zeros here. Absent normals and tangents stay empty and
        // are passed on as null.
        if (shape.positions.empty())
            shape.positions.assign(vertices, Vector3f(0.0f, 0.0f, 0.0f));
        // Deltas are directions in the mesh's axes and need the same mirroring as the vertices
        // they are added to.
        for (std::vector<Vector3f>* deltas : {&shape.positions, &shape.normals, &shape.tangents})
        {
            for (Vector3f& delta : *deltas)
                delta = Mirrored(delta);
        }
        shapes.push_back(std::move(shape));
    }
    return true;
}

// Converts one mesh, with one sub-mesh for each primitive over a single set of vertices. meshIndex
// must be in range. On false, mesh may be partly filled, and ReadGltfMeshes discards it.
bool ReadMesh(const tinygltf::Model& model, int meshIndex, GltfMesh& mesh, std::string& error)
{
    const tinygltf::Mesh& source = model.meshes[size_t(meshIndex)];
    mesh.name = source.name.empty() ? "Mesh" + std::to_string(meshIndex) : source.name;
    const std::string named = "mesh \"" + mesh.name + "\": ";
    if (source.primitives.empty())
    {
        error = named + "it has no primitives";
        return false;
    }
    const tinygltf::Primitive& first = source.primitives.front();
    for (const tinygltf::Primitive& primitive : source.primitives)
    {
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES)
        {
            error = named + "a primitive is not of triangles (mode " + std::to_string(primitive.mode) + ")";
            return false;
        }
        // The maps are equal when they hold the same names with the same accessor numbers. Thus
        // the vertices can be read once, from the first primitive, and the indices of the others
        // still fit them.
        if (primitive.attributes != first.attributes)
        {
            error = named + "its primitives do not share their vertices (each attribute one accessor for all)";
            return false;
        }
    }
    AccessorReader reader(model, error);
    const int position = AttributeOf(first, "POSITION");
    if (position < 0)
    {
        error = named + "it has no POSITION";
        return false;
    }
    std::vector<float> values;
    size_t vertices = 0;
    // Read directly and not through ReadVectors, because this count is the one that the other
    // attributes are checked against.
    if (!reader.Read(position, "POSITION", TINYGLTF_TYPE_VEC3, values, vertices))
    {
        error = named + error;
        return false;
    }
    mesh.positions.resize(vertices);
    for (size_t v = 0; v < vertices; ++v)
        mesh.positions[v] = Vector3f(-values[v * 3], values[v * 3 + 1], values[v * 3 + 2]);
    // The chain stops at the first failure, so error keeps the message of the attribute that
    // caused it. Attributes the mesh lacks count as read.
    const bool read = ReadVectors<Vector3f, 3>(reader, AttributeOf(first, "NORMAL"), "NORMAL", TINYGLTF_TYPE_VEC3, vertices, mesh.normals, error) &&
                      ReadVectors<Vector4f, 4>(reader, AttributeOf(first, "TANGENT"), "TANGENT", TINYGLTF_TYPE_VEC4, vertices, mesh.tangents, error) &&
                      ReadColors(model, reader, AttributeOf(first, "COLOR_0"), vertices, mesh.colors, error);
    if (!read)
    {
        error = named + error;
        return false;
    }
    for (Vector3f& normal : mesh.normals)
        normal = Mirrored(normal);
    // Only x changes sign; w keeps the file's value.
    for (Vector4f& tangent : mesh.tangents)
        tangent.x = -tangent.x;
    // The engine mesh is given four sets at most; a TEXCOORD_4 or higher in the file is not looked
    // at.
    for (int set = 0; set < 4; ++set)
    {
        const std::string name = "TEXCOORD_" + std::to_string(set);
        if (!ReadVectors<Vector2f, 2>(reader, AttributeOf(first, name), name.c_str(), TINYGLTF_TYPE_VEC2, vertices, mesh.uvs[set], error))
        {
            error = named + error;
            return false;
        }
        // glTF measures v from the top of the image and the engine from the bottom, so 0.25
        // becomes 0.75.
        for (Vector2f& uv : mesh.uvs[set])
            uv.y = 1.0f - uv.y;
    }
    for (const tinygltf::Primitive& primitive : source.primitives)
    {
        std::vector<uint32_t> indices;
        if (primitive.indices >= 0)
        {
            if (!ReadIndices(model, primitive.indices, indices, error))
            {
                error = named + error;
                return false;
            }
        }
        else
        {
            // Without indices the vertices are taken in order, each three in a row making a
            // triangle.
            indices.resize(vertices);
            for (size_t v = 0; v < vertices; ++v)
                indices[v] = uint32_t(v);
        }
        // Checked before the winding loop below, which touches t + 1 and t + 2 and would run past
        // the end of a partial triangle.
        if (indices.size() % 3 != 0)
        {
            error = named + "a primitive has " + std::to_string(indices.size()) + " indices, not whole triangles";
            return false;
        }
        for (uint32_t index : indices)
        {
            if (index >= vertices)
            {
                error = named + "index " + std::to_string(index) + " is past its " + std::to_string(vertices) + " vertices";
                return false;
            }
        }
        // Counter-clockwise front faces in mirrored axes are clockwise ones in the engine's.
        for (size_t t = 0; t < indices.size(); t += 3)
            std::swap(indices[t + 1], indices[t + 2]);
        // Added in file order, so the sub-mesh number is the primitive's number.
        mesh.subMeshes.push_back(std::move(indices));
    }
    // The order matters: ReadInfluences takes its joint limit from the bind matrices read just
    // before. Morph targets are taken from the first primitive alone.
    if (!ReadBindposes(model, meshIndex, mesh.bindposes, error) ||
        !ReadInfluences(model, first, vertices, mesh.bindposes.size(), mesh.influences, error) ||
        !ReadBlendShapes(model, source, first, vertices, mesh.blendShapes, error))
    {
        error = named + error;
        return false;
    }
    // Reached with influences when every weight is 0, since a positive weight without bind
    // matrices has already failed in ReadInfluences.
    if (!mesh.influences.empty() && mesh.bindposes.empty())
    {
        error = named + "its vertices are weighted to joints but no skin names its node";
        return false;
    }
    return true;
}
}

// Gives either every mesh of the file, at its glTF index, or an empty list with the error.
// shownPath serves for messages alone; buffer files are looked for in folder.
bool ReadGltfMeshes(const std::string& shownPath, const uint8_t* bytes, size_t size, const std::string& folder, std::vector<GltfMesh>& meshes,
                    std::string& error)
{
    meshes.clear();
    // The loader takes the length as an unsigned int, and a longer one would be cut short by the
    // casts below.
    if (size > std::numeric_limits<unsigned int>::max())
    {
        error = shownPath + ": the file is too large";
        return false;
    }
    // The callbacks get a pointer to this local, so it has to live until loading is over.
    BufferFolder where{folder};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(tinygltf::FsCallbacks{&BufferFileExists, &SamePath, &ReadBufferFile, &WriteNothing, &where});
    // With this loader set, embedded or linked pictures are not decoded, and a picture format
    // unknown to the library cannot fail the import.
    loader.SetImageLoader(&KeepImage, nullptr);
    tinygltf::Model model;
    std::string loadError, warning;
    // The binary form starts with these four bytes and the JSON form cannot. The size is tested
    // first, so a shorter input is not read past its end.
    const bool binary = size >= 4 && std::memcmp(bytes, "glTF", 4) == 0;
    // The base directory is empty on purpose: joining paths to the folder is left to FileInFolder.
    // Warnings are collected but not passed on.
    const bool loaded = binary ? loader.LoadBinaryFromMemory(&model, &loadError, &warning, bytes, unsigned(size), "")
                               : loader.LoadASCIIFromString(&model, &loadError, &warning, reinterpret_cast<const char*>(bytes), unsigned(size), "");
    if (!loaded)
    {
        error = shownPath + ": " + GltfFirstLine(loadError);
        return false;
    }
    if (model.meshes.empty())
    {
        error = shownPath + ": the file has no meshes";
        return false;
    }
    meshes.resize(model.meshes.size());
    for (size_t m = 0; m < model.meshes.size(); ++m)
    {
        if (!ReadMesh(model, int(m), meshes[m], error))
        {
            error = shownPath + ": " + error;
            meshes.clear();
            return false;
        }
    }
    return true;
}

// Replaces the contents of mesh. On false it may hold part of the new data.
bool StoreGltfMesh(const std::string& shownPath, const GltfMesh& source, Mesh& mesh, std::string& error)
{
    const std::string named = shownPath + ": mesh \"" + source.name + "\": ";
    mesh.Clear(false);
    // Vertices go in first, as the streams set after them describe those same vertices.
    if (!mesh.SetVertices(source.positions.data(), source.positions.size()))
    {
        error = named + "the engine takes no mesh of " + std::to_string(source.positions.size()) + " vertices";
        return false;
    }
    if (!source.normals.empty())
        mesh.SetNormals(source.normals.data(), source.normals.size());
    if (!source.tangents.empty())
        mesh.SetTangents(source.tangents.data(), source.tangents.size());
    if (!source.colors.empty())
        mesh.SetColors(source.colors.data(), source.colors.size());
    for (int set = 0; set < 4; ++set)
    {
        if (!source.uvs[set].empty())
            mesh.SetUv(set, source.uvs[set].data(), source.uvs[set].size());
    }
    // The count is set before the loop, so that each SetIndices has its sub-mesh to fill.
    mesh.SetSubMeshCount(source.subMeshes.size(), false);
    for (size_t s = 0; s < source.subMeshes.size(); ++s)
    {
        if (!mesh.SetIndices(source.subMeshes[s].data(), source.subMeshes[s].size(), int(s), kPrimitiveTriangles))
        {
            error = named + "the engine refuses the indices of primitive " + std::to_string(s);
            return false;
        }
    }
    if (!source.influences.empty() && !mesh.SetBoneWeights(source.influences.data(), source.influences.size()))
    {
        error = named + "the engine refuses its joint weights";
        return false;
    }
    if (!source.bindposes.empty())
        mesh.SetBindposes(source.bindposes.data(), source.bindposes.size());
    if (!source.blendShapes.empty())
    {
        BlendShapeData shapes;
        const uint32_t vertices = uint32_t(source.positions.size());
        for (const GltfBlendShape& shape : source.blendShapes)
        {
            // The number of frames so far is the index of the one added next. As each shape has
            // one frame, the third shape gets frame 2 and a channel that starts at 2 and spans 1.
            const int frame = int(shapes.shapes.size());
            // Frame, weight and channel lists grow together, one entry a shape. The frame has to
            // exist before the next call, which fills it through back().
            shapes.shapes.push_back(MeshBlendShape());
            shapes.fullWeights.push_back(kBlendShapeFrameWeight);
            AddBlendShapeFrameVertices(shape.positions.data(), shape.normals.empty() ? nullptr : shape.normals.data(),
                                       shape.tangents.empty() ? nullptr : shape.tangents.data(), shapes, shapes.shapes.back(), vertices);
            shapes.channels.emplace_back();
            InitBlendShapeChannel(shape.name.c_str(), frame, 1, shapes.channels.back());
        }
        mesh.SwapBlendShapeData(shapes);
    }
    // Done last, once the new vertices and sub-meshes are in place.
    mesh.RecalculateBounds();
    return true;
}
}
