/*
 * Manages a billboard asset's copy-on-write data and turns its shape into meshes. Writers call
 * UnshareData first, so other assets, and geometry jobs that still hold the old block, keep
 * reading unchanged values. Size changes and loading notify the renderers linked in m_Users, while
 * SetShape does not, since the bounds depend on the sizes alone. MakeRenderMesh and
 * MakePreviewMesh only read the data and share one helper that writes the triangles.
 */
#include "Runtime/Graphics/Billboards/BillboardAsset.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Billboards/BillboardRenderer.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddBillboardAssetRegistration(void*)
{
    AddCoreClassRegistration(&BillboardAsset::RegisterClassCallbacks);
}

InitCleanupRegistration gBillboardAssetRegistration(AddBillboardAssetRegistration, nullptr);
}

BillboardAsset::BillboardAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Data(CreateSharedBillboardData()) {}

BillboardAsset::~BillboardAsset()
{
    m_Data->Release();
}

AABB BillboardAsset::GetBounds() const
{
    const SharedBillboardData& d = *m_Data;
    return AABB(Vector3f(0, d.bottom + d.height * 0.5f, 0), Vector3f(d.width * 0.5f, d.height * 0.5f, d.width * 0.5f));
}

void BillboardAsset::UnshareData()
{
    if (m_Data->GetRefCount() == 1)
        return;
    // The new block is made before the old one is let go, since this reference may by then be the
    // last that keeps the source alive.
    SharedBillboardData* own = new SharedBillboardData(*m_Data);
    m_Data->Release();
    m_Data = own;
}

void BillboardAsset::NotifyBoundsChanged()
{
    for (ListNode<BillboardRenderer>& node : m_Users)
        node.GetData()->OnBillboardBoundsChanged();
}

void BillboardAsset::SetBoundsValue(float SharedBillboardData::*field, float value)
{
    // Leaves before UnshareData, so an unchanged value neither splits shared data nor wakes the
    // renderers.
    if (value == (*m_Data).*field)
        return;
    UnshareData();
    (*m_Data).*field = value;
    NotifyBoundsChanged();
}

void BillboardAsset::SetWidth(float width)
{
    SetBoundsValue(&SharedBillboardData::width, width);
}

void BillboardAsset::SetHeight(float height)
{
    SetBoundsValue(&SharedBillboardData::height, height);
}

void BillboardAsset::SetBottom(float bottom)
{
    SetBoundsValue(&SharedBillboardData::bottom, bottom);
}

bool BillboardAsset::SetShape(const std::vector<Vector2f>& vertices, const std::vector<uint16_t>& indices,
                              const std::vector<Vector4f>& imageTexCoords)
{
    // Validation runs on a temporary block, so a refused shape leaves the asset's data and its
    // sharing as they were.
    SharedBillboardData* candidate = CreateSharedBillboardData();
    candidate->vertices = vertices;
    candidate->indices = indices;
    candidate->imageTexCoords = imageTexCoords;
    const bool valid = ValidateBillboardData(*candidate, GetInstanceID());
    candidate->Release();
    if (!valid)
        return false;
    UnshareData();
    m_Data->vertices = vertices;
    m_Data->indices = indices;
    m_Data->imageTexCoords = imageTexCoords;
    return true;
}

void BillboardAsset::Reset()
{
    Super::Reset();
    // Without this the clearing below would also empty every asset that shares the block.
    UnshareData();
    m_Data->width = m_Data->height = m_Data->bottom = 0.0f;
    m_Data->imageTexCoords.clear();
    m_Data->vertices.clear();
    m_Data->indices.clear();
}

void BillboardAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!ValidateBillboardData(*m_Data, GetInstanceID()))
    {
        // The sizes are kept: only the arrays are refused, so the bounds reported below still come
        // from the loaded values.
        UnshareData();
        m_Data->imageTexCoords.clear();
        m_Data->vertices.clear();
        m_Data->indices.clear();
    }
    NotifyBoundsChanged();
}

void BillboardAsset::MainThreadCleanup()
{
    while (!m_Users.empty())
    {
        // Always takes the front node and unlinks it at once, because an iterator would be left on
        // a removed node.
        ListNode<BillboardRenderer>& node = m_Users.front();
        node.RemoveFromList();
        node.GetData()->OnBillboardDeleted();
    }
    Super::MainThreadCleanup();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(BillboardAsset)

namespace
{
// The indices as the mesh's one sub-mesh of triangles (32 bits: a preview doubles the vertices).
void SetBillboardMeshTriangles(Mesh& mesh, const std::vector<uint32_t>& indices)
{
    if (mesh.GetSubMeshCount() != 1)
        mesh.SetSubMeshCount(1, false);
    // An empty vector's data() may be null, so SetIndices gets the address of a dummy value with a
    // count of 0.
    const uint32_t none = 0;
    mesh.SetIndices(indices.empty() ? &none : indices.data(), indices.size(), 0, kPrimitiveTriangles);
}
}

void BillboardAsset::MakeRenderMesh(Mesh& mesh, float first, float second, float third) const
{
    const size_t count = m_Data->vertices.size();
    const std::vector<Vector3f> origins(count, Vector3f::zero);
    const std::vector<ColorRGBA32> colors(count, ColorRGBA32(0, 0, 0, 0));
    const std::vector<Vector4f> values(count, Vector4f(first, second, third, 0));
    mesh.SetVertices(origins.data(), count);
    mesh.SetColors(colors.data(), count);
    mesh.SetUv(0, m_Data->vertices.data(), count);
    // Taking values[0] of an empty vector is undefined, hence the null for a shape without
    // vertices.
    mesh.SetUv(1, values.empty() ? nullptr : &values[0].x, 4, count);
    SetBillboardMeshTriangles(mesh, std::vector<uint32_t>(m_Data->indices.begin(), m_Data->indices.end()));
}

void BillboardAsset::MakePreviewMesh(Mesh& mesh) const
{
    const SharedBillboardData& data = *m_Data;
    const size_t count = data.vertices.size();
    std::vector<Vector3f> positions(2 * count);
    std::vector<Vector3f> normals(2 * count);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector2f& shape = data.vertices[i];
        // Shape coordinates are fractions of the size, with x centred. Width 4, height 6 and
        // bottom -1 take (0.25, 0.5) to (-1, 2, 0). Vertex i and its twin i + count differ in the
        // normal alone.
        positions[i] = positions[i + count] = Vector3f((shape.x - 0.5f) * data.width, shape.y * data.height + data.bottom, 0);
        normals[i] = Vector3f(0, 0, 1);
        normals[i + count] = Vector3f(0, 0, -1);
    }
    std::vector<uint32_t> indices(data.indices.begin(), data.indices.end());
    const uint32_t offset = static_cast<uint32_t>(count);
    // Written as t + 2 < size, since size - 2 would wrap round for an empty array; an incomplete
    // last triangle gets no back side. It reads data.indices because indices grows in the loop.
    for (size_t t = 0; t + 2 < data.indices.size(); t += 3)
    {
        // Reversed order turns the winding: with 4 vertices, triangle 0, 1, 2 gets the back side
        // 6, 5, 4.
        indices.push_back(data.indices[t + 2] + offset);
        indices.push_back(data.indices[t + 1] + offset);
        indices.push_back(data.indices[t] + offset);
    }
    mesh.SetVertices(positions.data(), positions.size());
    mesh.SetNormals(normals.data(), normals.size());
    SetBillboardMeshTriangles(mesh, indices);
}
