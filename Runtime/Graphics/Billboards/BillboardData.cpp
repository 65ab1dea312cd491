/*
 * Keeps the shared shape record alive by counting, checks that a shape can be drawn, and derives
 * the vectors that turn billboards to the camera. Validation reports the first problem it meets
 * and stops.
 */
#include "Runtime/Graphics/Billboards/BillboardData.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>

// The lists are copied in full, so changing the copy leaves the holders of the original untouched.
SharedBillboardData::SharedBillboardData(const SharedBillboardData& other)
    : width(other.width)
    , height(other.height)
    , bottom(other.bottom)
    , imageTexCoords(other.imageTexCoords)
    , vertices(other.vertices)
    , indices(other.indices)
    , m_RefCount(1)
{
}

void SharedBillboardData::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder. The
    // acquire-release order makes other threads' earlier use of the data happen before the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

SharedBillboardData* CreateSharedBillboardData()
{
    return new SharedBillboardData();
}

bool ValidateBillboardData(const SharedBillboardData& data, int instanceID)
{
    if (data.imageTexCoords.size() > kMaxBillboardImages)
    {
        ErrorStringObject(Format("Billboard has %zu images; at most %d are supported", data.imageTexCoords.size(), int(kMaxBillboardImages)).c_str(),
                          instanceID);
        return false;
    }
    if (data.vertices.size() > 65536)
    {
        ErrorStringObject(Format("Billboard shape has %zu vertices; 16-bit indices reach 65536", data.vertices.size()).c_str(), instanceID);
        return false;
    }
    if (data.indices.size() % 3 != 0)
    {
        ErrorStringObject(Format("Billboard shape has %zu indices, not whole triangles", data.indices.size()).c_str(), instanceID);
        return false;
    }
    for (uint16_t index : data.indices)
    {
        if (index >= data.vertices.size())
        {
            ErrorStringObject(Format("Billboard shape index %u is outside its %zu vertices", unsigned(index), data.vertices.size()).c_str(), instanceID);
            return false;
        }
    }
    return true;
}

BillboardCameraVectors CalculateBillboardCameraVectors(const Matrix4x4f& worldToCamera)
{
    const Vector3f z(worldToCamera.Get(2, 0), worldToCamera.Get(2, 1), worldToCamera.Get(2, 2));
    Vector3f t(-z.z, 0.0f, z.x);
    const float lengthSquared = t.x * t.x + t.z * t.z;
    // The limit is on the squared length: a horizontal part of 0.001 or less is too short to give
    // a direction.
    if (lengthSquared <= 0.000001f)
        t = Vector3f(worldToCamera.Get(0, 0), worldToCamera.Get(0, 1), worldToCamera.Get(0, 2));
    else
        t = t / std::sqrt(lengthSquared);
    Vector3f n(t.z, 0.0f, -t.x);
    // Normalised separately because the fallback tangent may not have unit length.
    const float normalLength = std::sqrt(n.x * n.x + n.z * n.z);
    if (normalLength > 0.0f)
        n = n / normalLength;
    float angle = std::atan2(-t.x, t.z);
    if (angle < 0.0f)
        angle += 2.0f * 3.14159265358979f;
    return BillboardCameraVectors{t, n, angle};
}
