#include "Runtime/Terrain/Heightmap.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Misc/ModuleInterfaces.h"

Heightmap::~Heightmap()
{
    ReleaseHeightField();
}

void Heightmap::ReleaseHeightField()
{
    if (m_HeightField == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseKitObject(m_HeightField);
    m_HeightField = nullptr;
}

bool Heightmap::SetSamples(int width, int height, const std::vector<int16_t>& heights)
{
    if (width < 0 || height < 0 || heights.size() != size_t(width) * size_t(height))
        return false;
    m_Width = width;
    m_Height = height;
    m_Heights = heights;
    ReleaseHeightField();
    RebuildColliders();
    return true;
}

void Heightmap::SetScale(const Vector3f& scale)
{
    m_Scale = scale;
    RebuildColliders();
}

void Heightmap::RebuildColliders()
{
    // A rebuilt collider links itself at the front, behind the walk.
    for (auto it = m_Colliders.begin(); it != m_Colliders.end();)
    {
        auto next = it;
        ++next;
        it->GetData()->Create(nullptr);
        it = next;
    }
}
