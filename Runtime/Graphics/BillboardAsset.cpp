/*
 * Holds a billboard's size, shape and atlas in a reference-counted data block that several assets
 * can share, and takes a private copy before writing to a shared one. The three size setters meet
 * in SetBoundsValue, which then tells the renderers in m_Users, since GetBounds is worked out from
 * those sizes alone. SetShape replaces the arrays only after a trial block has passed validation,
 * while loaded data is validated in AwakeFromLoad and its arrays emptied if refused. On cleanup
 * the renderers are unlinked and told that the asset is going.
 */
#include "Runtime/Graphics/BillboardAsset.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/BillboardRenderer.h"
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

// With width 4, height 6 and bottom -1 the centre is (0, 2, 0) and the extent (2, 3, 2), so y runs
// from -1 to 5. Half the width serves for z too, which leaves room for a turn about the y axis.
AABB BillboardAsset::GetBounds() const
{
    const SharedBillboardData& d = *m_Data;
    return AABB(Vector3f(0, d.bottom + d.height * 0.5f, 0), Vector3f(d.width * 0.5f, d.height * 0.5f, d.width * 0.5f));
}

void BillboardAsset::UnshareData()
{
    if (m_Data->GetRefCount() == 1)
        return;
    // Copied while this asset still holds its reference: once that is released, another holder
    // could free the block.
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
        ListNode<BillboardRenderer>& node = m_Users.front();
        // Unlinked before the callback, so the loop advances without relying on the callback to
        // take the node out.
        node.RemoveFromList();
        node.GetData()->OnBillboardDeleted();
    }
    Super::MainThreadCleanup();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(BillboardAsset)
