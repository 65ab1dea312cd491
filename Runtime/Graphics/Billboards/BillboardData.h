#pragma once

// A billboard's shape and atlas, shared (reference counted) by the copies of an asset and by the
// geometry jobs that read it, and the per-camera vectors the billboard shader turns billboards by.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <atomic>
#include <cstdint>
#include <vector>

class Matrix4x4f;

enum
{
    kMaxBillboardImages = 16,           // the shader has 16 image names
};

struct SharedBillboardData
{
    float width = 0.0f;                 // local units
    float height = 0.0f;
    float bottom = 0.0f;                // lower edge above the transform's position
    std::vector<Vector4f> imageTexCoords;   // one atlas rectangle per image; rotated ones have z, w negated
    std::vector<Vector2f> vertices;     // the shape in the unit square (u across, v up)
    std::vector<uint16_t> indices;      // three per triangle into vertices

    SharedBillboardData() : m_RefCount(1) {}
    SharedBillboardData(const SharedBillboardData& other);  // same values, count 1
    SharedBillboardData& operator=(const SharedBillboardData&) = delete;

    void Retain()                       { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();                     // the last release deletes it
    int  GetRefCount() const            { return m_RefCount.load(std::memory_order_acquire); }

private:
    ~SharedBillboardData() = default;
    std::atomic<int> m_RefCount;
};

// Makes a new data record with a count of 1.
SharedBillboardData* CreateSharedBillboardData();
// True when the data can be drawn safely: whole triangles, every index inside the shape, at most
// 16 images, at most 65536 shape vertices. Otherwise false, with the reason logged for the object.
bool ValidateBillboardData(const SharedBillboardData& data, int instanceID);

// The directions the billboard shader turns billboards by, from a world-to-camera matrix.
struct BillboardCameraVectors
{
    Vector3f tangent;                   // horizontal, across the view
    Vector3f normal;                    // horizontal, towards the viewer
    float    angle;                     // atan2(-tangent.x, tangent.z) in [0, 2π)
};
// a camera looking straight up or down takes the tangent from the matrix's first row, unnormalised
BillboardCameraVectors CalculateBillboardCameraVectors(const Matrix4x4f& worldToCamera);
