#pragma once

// A billboard's shape, size and atlas as an asset, its material, and the renderers that draw it.
// Its data is shared with copies of the asset until one of them changes (copy on write). Loaded
// shapes are checked against the data actually present: a shape that indexes outside itself or
// an atlas of more than 16 images is refused and emptied, with an error.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Billboards/BillboardData.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>

class BillboardRenderer;
class Mesh;
namespace Tolva
{
class Material;
}

class BillboardAsset : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(BillboardAsset, NamedObject, 226, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    BillboardAsset(MemLabelId label, ObjectCreationMode mode);

    // centre (0, bottom + height / 2, 0), extent (width / 2, height / 2, width / 2)
    AABB GetBounds() const;
    float GetWidth() const                              { return m_Data->width; }
    float GetHeight() const                             { return m_Data->height; }
    float GetBottom() const                             { return m_Data->bottom; }
    // a different value makes the data the asset's own and tells every user the bounds changed
    void SetWidth(float width);
    void SetHeight(float height);
    void SetBottom(float bottom);
    // replaces the shape and atlas; false (nothing changed, error logged) when they are unsafe
    bool SetShape(const std::vector<Vector2f>& vertices, const std::vector<uint16_t>& indices, const std::vector<Vector4f>& imageTexCoords);
    int GetImageCount() const                           { return static_cast<int>(m_Data->imageTexCoords.size()); }
    int GetVertexCount() const                          { return static_cast<int>(m_Data->vertices.size()); }
    int GetIndexCount() const                           { return static_cast<int>(m_Data->indices.size()); }
    PPtr<Tolva::Material> GetMaterial() const           { return m_Material; }
    void SetMaterial(PPtr<Tolva::Material> material)    { m_Material = material; }

    SharedBillboardData& GetData() const                { return *m_Data; }
    // The asset as a mesh to draw: every vertex at the origin with colour 0, the shape in uv 0 and
    // (first, second, third, 0) in uv 1, the shape's triangles as the one sub-mesh.
    void MakeRenderMesh(Mesh& mesh, float first, float second, float third) const;
    // A flat two-sided preview: the shape placed in its plane facing +z, and a copy facing -z with
    // its triangles turned the other way.
    void MakePreviewMesh(Mesh& mesh) const;
    void UnshareData();                                 // a copy of its own when others share it

    void AddUser(ListNode<BillboardRenderer>& node)     { m_Users.push_back(node); }
    size_t GetUserCount() const                         { return m_Users.size(); }

    void Reset() override;                              // its own empty data
    void AwakeFromLoad(AwakeFromLoadMode mode) override; // unsafe data refused; the users hear of the bounds
    void MainThreadCleanup() override;                  // the users forget it

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~BillboardAsset() override;

private:
    void NotifyBoundsChanged();
    // a different value: the data made the asset's own, the value stored, the users told
    void SetBoundsValue(float SharedBillboardData::*field, float value);

    SharedBillboardData* m_Data;
    PPtr<Tolva::Material> m_Material;
    List<ListNode<BillboardRenderer>> m_Users;
};

template<class TransferFunction>
void BillboardAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if (transfer.IsReading())
        UnshareData();
    transfer.Transfer(m_Data->width, "width");
    transfer.Transfer(m_Data->bottom, "bottom");
    transfer.Transfer(m_Data->height, "height");
    transfer.Transfer(m_Data->imageTexCoords, "imageTexCoords");
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
    {
        // Older files flag the images stored turned in the atlas; the flag is now the sign of z and w.
        dynamic_array<bool> rotated(kMemTempAlloc);
        transfer.Transfer(rotated, "rotated");
        const size_t count = std::min(rotated.size(), m_Data->imageTexCoords.size());
        for (size_t i = 0; i < count; ++i)
        {
            if (!rotated[i])
                continue;
            m_Data->imageTexCoords[i].z = -m_Data->imageTexCoords[i].z;
            m_Data->imageTexCoords[i].w = -m_Data->imageTexCoords[i].w;
        }
    }
    transfer.Transfer(m_Data->vertices, "vertices");
    transfer.Transfer(m_Data->indices, "indices");
    transfer.Align();
    transfer.Transfer(m_Material, "material");
}
