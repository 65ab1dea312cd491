/*
 * Keeps the timed positions a moving transform leaves behind and supplies them to the strip jobs.
 * A transform change only sets m_Moved; UpdateTrail then drops expired points, may add one, and
 * invalidates the geometry when the set changed. The points live in a ring described by m_Oldest,
 * m_Newest and m_Count. InitializeClass registers ScheduleGeometryJobs for the trail type, and
 * both Render and RenderMultiple draw what those jobs recorded in the cache.
 */
#include "Runtime/Graphics/Strips/TrailRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameClock.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/RendererCameraAccess.h"
#include "Runtime/Graphics/Strips/StripRendererDrawing.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
const ProfilerInformation gTrailScheduleMarker("TrailRenderer.ScheduleGeometryJobs", kProfilerRender);
const ProfilerInformation gTrailJobMarker("TrailRenderer.RenderGeometryJob", kProfilerRender);
const ProfilerInformation gTrailRenderMarker("TrailRenderer.Render", kProfilerRender);

void AddTrailRendererRegistration(void*)
{
    AddCoreClassRegistration(&TrailRenderer::RegisterClassCallbacks);
}

// Constructing this static object is what hands the registration function to the init registry;
// nothing calls it directly.
InitCleanupRegistration gTrailRendererRegistration(AddTrailRendererRegistration, nullptr);
}

// Starts with zero settings and an empty ring; Reset supplies the usable defaults.
TrailRenderer::TrailRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererTrail)
    , m_Moved(false)
    , m_Lived(false)
    , m_Points(kMemRenderer)
    , m_Newest(0)
    , m_Oldest(0)
    , m_Count(0)
    , m_AccumulatedBounds(Vector3f::zero, Vector3f::zero)
    , m_Time(0.0f)
    , m_MinVertexDistance(0.0f)
    , m_Autodestruct(false)
{
    for (ColorRGBA32& color : m_Colors.colors)
        color = ColorRGBA32(0, 0, 0, 0);
}

TrailRenderer::~TrailRenderer() {}

void TrailRenderer::Reset()
{
    Super::Reset();
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    // White throughout, opaque for colours 0 to 3 and transparent for colour 4, so the trail fades
    // out at its oldest end.
    for (int i = 0; i < kStripGradientColors; ++i)
        m_Colors.colors[i] = ColorRGBA32(255, 255, 255, i + 1 < kStripGradientColors ? 255 : 0);
    Clear();
    // Lets the first update place a point even if the transform never reports a change.
    m_Moved = true;
}

// Empties the ring and drops the built strip. m_Lived keeps its value, so a trail that once had
// two points can still autodestruct after a Clear.
void TrailRenderer::Clear()
{
    m_Points.clear();
    m_Newest = m_Oldest = m_Count = 0;
    m_Geometry.Invalidate();
}

void TrailRenderer::SetColor(int index, const ColorRGBA32& color)
{
    if (index < 0 || index >= kStripGradientColors)
    {
        ErrorStringObject("TrailRenderer colour index out of bounds", GetInstanceID());
        return;
    }
    m_Colors.colors[index] = color;
    // Colours are baked into the vertices, so a new one shows only after a rebuild.
    m_Geometry.Invalidate();
}

void TrailRenderer::GetPointsOldestFirst(dynamic_array<Point>& out) const
{
    out.resize_uninitialized(static_cast<size_t>(m_Count));
    const int size = static_cast<int>(m_Points.size());
    // Wraps at the end of the ring: size 4, oldest 3 and count 2 read slots 3 and 0. An empty ring
    // has count 0, so the modulo by size is not reached.
    for (int i = 0; i < m_Count; ++i)
        out[static_cast<size_t>(i)] = m_Points[static_cast<size_t>((m_Oldest + i) % size)];
}

void TrailRenderer::AddPoint(const Vector3f& position, float now)
{
    const int size = static_cast<int>(m_Points.size());
    // Also true for a ring without storage, 0 == 0, which then grows to one element.
    if (m_Count == size)
    {
        // full ring: unrolled oldest first into one more element
        dynamic_array<Point> ordered(kMemTempAlloc);
        // Copied out first because the ring may be wrapped: with size 3 and oldest 1, slots 1, 2,
        // 0 become 0, 1, 2 and the new point takes slot 3.
        GetPointsOldestFirst(ordered);
        m_Points.resize_uninitialized(static_cast<size_t>(size + 1));
        for (int i = 0; i < m_Count; ++i)
            m_Points[static_cast<size_t>(i)] = ordered[static_cast<size_t>(i)];
        m_Oldest = 0;
        m_Newest = m_Count;
    }
    else if (m_Count > 0)
        m_Newest = (m_Newest + 1) % size;
    else
        m_Oldest = m_Newest = 0;
    m_Points[static_cast<size_t>(m_Newest)] = Point{position, now};
    ++m_Count;
}

void TrailRenderer::UpdateTrail(float now)
{
    // Both are compared below: when one point expires and another is added, the count stays the
    // same and only m_Oldest shows the change.
    const int countBefore = m_Count;
    const int oldestBefore = m_Oldest;
    // Points are stored in order of time, so the loop can stop at the first one still alive. With
    // m_Time 5 a point from second 2 survives at exactly 7 and goes after that.
    while (m_Count > 0 && now > m_Points[static_cast<size_t>(m_Oldest)].time + m_Time)
    {
        m_Oldest = (m_Oldest + 1) % static_cast<int>(m_Points.size());
        --m_Count;
    }
    if (m_Moved)
    {
        const Transform* transform = GetTransform();
        const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
        // Measured from the last stored point, not from the last update, so slow movement adds up
        // until it passes the minimum distance. The count is tested first because an empty ring
        // has no newest point.
        if (m_Count == 0 || SqrMagnitude(m_Points[static_cast<size_t>(m_Newest)].position - position) > m_MinVertexDistance * m_MinVertexDistance)
            AddPoint(position, now);
        // Half the wider end covers the strip at any point of its length. Expiring points do not
        // shrink the box.
        const float half = std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
        const Vector3f& newest = m_Points[static_cast<size_t>(m_Newest)].position;
        const Vector3f extent(half, half, half);
        m_AccumulatedBounds.Encapsulate(AABB(newest, extent));
        BoundsChanged();
    }
    if (m_Count != countBefore || m_Oldest != oldestBefore)
        m_Geometry.Invalidate();
    if (m_Count < 2)
    {
        // m_Lived keeps a new trail, which has not reached two points yet, from destroying itself
        // at once.
        if (m_Autodestruct && m_Lived && IsWorldPlaying())
        {
            // Takes the whole game object, not just this component, and goes through the delayed
            // call rather than deleting it in the middle of the update.
            if (Tolva::GameObject* gameObject = GetGameObjectPtr())
                DestroyObjectDelayed(gameObject, -100.0f);
        }
    }
    else
        m_Lived = true;
    UpdateManagerState(true);
    // Cleared last; the next point needs a new transform change.
    m_Moved = false;
}

void TrailRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    UpdateTrail(static_cast<float>(GetGameClock().GetCurrentTime()));
}

void TrailRenderer::UpdateTransformInfo()
{
    const Transform* transform = GetTransform();
    m_TransformInfo.worldMatrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    m_TransformInfo.transformType = ComputeTransformType(m_TransformInfo.worldMatrix, 0.00001f);
    // The points are already in world space, so the world box comes straight from them and the
    // local box is derived backwards from it, undoing position and rotation but not scale.
    m_TransformInfo.worldAABB = AABB(m_AccumulatedBounds.GetCenter(), m_AccumulatedBounds.GetExtent());
    if (transform != nullptr)
        InverseTransformAABB(m_TransformInfo.worldAABB, transform->GetPosition(), transform->GetRotation(), m_TransformInfo.localAABB);
    else
        m_TransformInfo.localAABB = m_TransformInfo.worldAABB;
}

// Writes the newest point first, so t = 0 lies at the moving end: colour 0 and startWidth there,
// colour 4 and endWidth at the oldest point.
void TrailRenderer::FillStripJob(LineParameters& params, Vector3f* points) const
{
    for (int i = 0; i < kStripGradientColors; ++i)
        params.gradient[i] = m_Colors.colors[i];
    params.m_StartColor = m_Parameters.m_StartColor;
    params.m_EndColor = m_Parameters.m_EndColor;
    params.startWidth = m_Parameters.startWidth;
    params.endWidth = m_Parameters.endWidth;
    // With this set, the builder takes colours from the gradient and ignores the two copied above.
    params.gradientMode = true;
    const int size = static_cast<int>(m_Points.size());
    for (int i = 0; i < m_Count; ++i)
        points[i] = m_Points[static_cast<size_t>((m_Newest - i + size) % size)].position;
}

void TrailRenderer::ScheduleGeometryJobsForMatrices(BaseRenderer** renderers, int count, const Matrix4x4f& worldToCamera,
                                                     const Matrix4x4f& cameraToWorld)
{
    // Each entry is cast down unchecked, so the array may hold only trail renderers.
    ScheduleStripRenderers<TrailRenderer>(renderers, count, worldToCamera, cameraToWorld, gTrailScheduleMarker, gTrailJobMarker);
}

void TrailRenderer::ScheduleGeometryJobs(BaseRenderer** renderers, int count, Camera& camera)
{
    Matrix4x4f worldToCamera, cameraToWorld;
    GetRendererCameraMatrices(camera, worldToCamera, cameraToWorld);
    ScheduleGeometryJobsForMatrices(renderers, count, worldToCamera, cameraToWorld);
}

void TrailRenderer::Render(int, const ChannelAssigns& channels)
{
    // Passed twice: once as the renderer with its custom properties, once as the source of the
    // strip.
    RenderStripRenderer(*this, *this, kRendererTrail, channels, gTrailRenderMarker, GetInstanceID());
}

uint32_t TrailRenderer::AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag)
{
    const uint32_t index = FlattenToRenderQueue(queue, *this, listIndex, listItemIndex, overrideTag);
    // Lets a run of trail nodes be drawn in one call, with the world matrix set once.
    queue.GetNode(index).renderMultipleCallback = RenderMultiple;
    return index;
}

void TrailRenderer::RenderMultiple(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels)
{
    RenderStripNodes<TrailRenderer>(queue, run.nodeIndices, run.count, channels, gTrailRenderMarker);
}

void TrailRenderer::OnTransformChanged(void* receiver, int, MessageData&)
{
    // The pointer is taken as a Component first and only then cast down; going from void* straight
    // to TrailRenderer would skip any base-class address adjustment.
    TrailRenderer& self = *static_cast<TrailRenderer*>(static_cast<Tolva::Component*>(receiver));
    self.SetTransformDirty();
    self.BoundsChanged();
    // Only a flag, so several changes between two updates add at most one point.
    self.m_Moved = true;
}

void TrailRenderer::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
    CallbackArray3<BaseRenderer**, int, Camera&>& callbacks = GlobalCallbacks::Get().rendererTypeCallbacks[kRendererTrail];
    // Keeps a repeated initialisation from scheduling the same trails twice.
    if (!callbacks.IsRegistered(ScheduleGeometryJobs))
        callbacks.Register(ScheduleGeometryJobs);
}

void TrailRenderer::CleanupClass()
{
    // Withdraws the scheduling callback that InitializeClass registered.
    GlobalCallbacks::Get().rendererTypeCallbacks[kRendererTrail].Unregister(ScheduleGeometryJobs);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)
