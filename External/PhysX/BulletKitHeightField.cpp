// Height fields of the Bullet kit: Bullet's height-field shape over the samples, laid out as it
// reads them (x along the rows, z along the columns). Bullet centres its shape on its bounds, so
// the shape is the one child of a compound that puts sample (0, 0) at height 0 on the origin.

#include "External/PhysX/BulletKitState.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

namespace
{
// Owns the field it wraps: the compound keeps only a pointer to its child, so both must live and
// die together.
class HeightFieldShape : public btCompoundShape
{
public:
    // The field reads mesh.heights in place, so the mesh must outlive this shape and its samples
    // must not be reallocated. The height range is copied here, so samples later written outside
    // it need a new shape.
    HeightFieldShape(const BulletMesh& mesh, const Vector3f& scale)
        : btCompoundShape(false, 1)
        , m_Field(mesh.rows, mesh.columns, mesh.heights.data(), scale.y, btScalar(mesh.minHeight) * scale.y,
                  btScalar(mesh.maxHeight) * scale.y, 1, PHY_SHORT, mesh.tessellationFlag)
    {
        // The y scale already went in as the height scale of the shorts; giving it here too would
        // apply it twice.
        m_Field.setLocalScaling(btVector3(scale.x, 1.0f, scale.z));
        // For 3 × 3 samples of heights 0 to 10 and scale (2, 0.5, 3) this is (2, 2.5, 3).
        const btVector3 centre(0.5f * float(mesh.rows - 1) * scale.x, 0.5f * float(mesh.minHeight + mesh.maxHeight) * scale.y,
                               0.5f * float(mesh.columns - 1) * scale.z);
        addChildShape(btTransform(btQuaternion::getIdentity(), centre), &m_Field);
    }

private:
    btHeightfieldTerrainShape m_Field;
};
}

std::unique_ptr<btCollisionShape> MakeHeightFieldShape(const BulletMesh& mesh, const Vector3f& scale)
{
    if (!mesh.heightField)
        return nullptr;
    return std::unique_ptr<btCollisionShape>(new HeightFieldShape(mesh, scale));
}

KitMesh* BulletPhysicsKit::CreateHeightField(const KitHeightFieldDesc& desc)
{
    // Two samples each way make the smallest cell; refusing here leaves no empty mesh behind.
    if (desc.rows < 2 || desc.columns < 2 || desc.samples == nullptr)
        return nullptr;
    // The returned handle is this element's address, so the container must never move its
    // elements.
    m_State->meshes.emplace_back();
    BulletMesh& mesh = m_State->meshes.back();
    mesh.heightField = true;
    mesh.rows = desc.rows;
    mesh.columns = desc.columns;
    mesh.tessellationFlag = desc.tessellationFlag;
    mesh.heights.resize(size_t(desc.rows) * size_t(desc.columns));
    // Transposes the caller's row-by-row samples so that the row index runs fastest: in a 3 × 3
    // field, sample (1, 0) moves from index 3 to 1.
    for (int row = 0; row < desc.rows; ++row)
        for (int column = 0; column < desc.columns; ++column)
            mesh.heights[size_t(column) * size_t(desc.rows) + size_t(row)] = desc.samples[size_t(row) * size_t(desc.columns) + size_t(column)];
    const auto range = std::minmax_element(mesh.heights.begin(), mesh.heights.end());
    mesh.minHeight = *range.first;
    mesh.maxHeight = *range.second;
    return reinterpret_cast<KitMesh*>(&mesh);
}

bool BulletPhysicsKit::ModifyHeightField(KitMesh& field, int startColumn, int startRow, const KitHeightFieldDesc& block, bool shrinkBounds)
{
    BulletMesh& mesh = *reinterpret_cast<BulletMesh*>(&field);
    // Checked in full before the first write, so a refused block changes nothing. Subtracting the
    // start avoids overflow: two columns from column 2 of 3 fail as 2 > 1.
    if (!mesh.heightField || block.samples == nullptr || startRow < 0 || startColumn < 0 || block.rows < 0 || block.columns < 0 ||
        block.rows > mesh.rows - startRow || block.columns > mesh.columns - startColumn)
        return false;
    for (int row = 0; row < block.rows; ++row)
        for (int column = 0; column < block.columns; ++column)
        {
            const short height = block.samples[size_t(row) * size_t(block.columns) + size_t(column)];
            mesh.heights[size_t(startColumn + column) * size_t(mesh.rows) + size_t(startRow + row)] = height;
            // This only widens the range; an overwritten extreme still counts until the rescan
            // below.
            mesh.minHeight = std::min(mesh.minHeight, height);
            mesh.maxHeight = std::max(mesh.maxHeight, height);
        }
    if (shrinkBounds)
    {
        const auto range = std::minmax_element(mesh.heights.begin(), mesh.heights.end());
        mesh.minHeight = *range.first;
        mesh.maxHeight = *range.second;
    }
    return true;
}
