/*
 * Keeps the points, widths, colours and space of a line and feeds them to the shared strip code
 * that builds and draws the ribbon. The setters write the data, then invalidate m_Geometry and,
 * where the box may change, mark the bounds as changed. Culling enters through
 * ScheduleGeometryJobs, which InitializeClass registers for the line renderer type. The strip code
 * reads a line through its StripSource methods, where PrepareStripJob must come before
 * FillStripJob so that a local-space line has a current world matrix. Drawing enters through
 * Render for one line or RenderMultiple for a run of nodes.
 */
#include "Runtime/Graphics/Strips/LineRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/RendererCameraAccess.h"
#include "Runtime/Graphics/Strips/StripRendererDrawing.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
const ProfilerInformation gLineScheduleMarker("LineRenderer.ScheduleGeometryJobs", kProfilerRender);
const ProfilerInformation gLineJobMarker("LineRenderer.RenderGeometryJob", kProfilerRender);
const ProfilerInformation gLineRenderMarker("LineRenderer.Render", kProfilerRender);

void AddLineRendererRegistration(void*)
{
    AddCoreClassRegistration(&LineRenderer::RegisterClassCallbacks);
}

// A file-scope object whose constructor runs during static initialisation, so no code here has to
// call the registration; the nullptr means there is no matching cleanup function.
InitCleanupRegistration gLineRendererRegistration(AddLineRendererRegistration, nullptr);
}

LineRenderer::LineRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererLine), m_UseWorldSpace(false), m_Positions(kMemRenderer)
{
    // With no points yet there is nothing to draw. Reset, AwakeFromLoad or SetVertexCount turns
    // visibility on once there are at least two.
    SetVisible(false);
}

LineRenderer::~LineRenderer() {}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    // The resize leaves new elements unset, so both points must be written right after it.
    m_Positions.resize_uninitialized(2);
    m_Positions[0] = Vector3f(0, 0, 0);
    m_Positions[1] = Vector3f(0, 0, 1);
    m_Parameters.m_StartColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.m_EndColor = ColorRGBA32(255, 255, 255, 255);
    m_Geometry.Invalidate();
    SetVisible(true);
}

void LineRenderer::PositionsChanged()
{
    UpdateManagerState(true);
    m_Geometry.Invalidate();
    BoundsChanged();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    if (index < 0 || index >= GetVertexCount())
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        m_Positions[static_cast<size_t>(index)] = position;
    // Reached for a refused index too, so even then the geometry is dropped and built again.
    PositionsChanged();
}

void LineRenderer::SetPositions(const Vector3f* positions, int count)
{
    if (count > GetVertexCount())
    {
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
        count = GetVertexCount();
    }
    // A null array or a negative count copies nothing, and a count below the point count leaves
    // the later points as they were.
    for (int i = 0; i < count && positions != nullptr; ++i)
        m_Positions[static_cast<size_t>(i)] = positions[i];
    PositionsChanged();
}

void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorStringObject("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!", GetInstanceID());
        count = 0;
    }
    // The old size is taken before the resize because growth leaves raw elements: going from 2 to
    // 3 keeps points 0 and 1, and the loop zeroes just point 2. When shrinking, the loop doesn't
    // run.
    const size_t old = m_Positions.size();
    m_Positions.resize_uninitialized(static_cast<size_t>(count));
    for (size_t i = old; i < m_Positions.size(); ++i)
        m_Positions[i] = Vector3f::zero;
    PositionsChanged();
    SetVisible(count > 1);
}

void LineRenderer::SetWidth(float startWidth, float endWidth)
{
    m_Parameters.startWidth = startWidth;
    m_Parameters.endWidth = endWidth;
    m_Geometry.Invalidate();
    BoundsChanged();
}

void LineRenderer::SetColors(const ColorRGBAf& start, const ColorRGBAf& end)
{
    m_Parameters.m_StartColor = StripColorFromFloat(start);
    m_Parameters.m_EndColor = StripColorFromFloat(end);
    // Colours don't move a point, so unlike SetWidth this reports no bounds change.
    m_Geometry.Invalidate();
}

// Stored points aren't converted, just read differently: with an unrotated, unscaled object at x =
// 10, a point at x = 1 is drawn at 1 in world space and at 11 in local space.
void LineRenderer::SetUseWorldSpace(bool worldSpace)
{
    m_UseWorldSpace = worldSpace;
    PositionsChanged();
}

void LineRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading fills m_Positions without going through SetVertexCount, so visibility has to be
    // worked out again from the loaded count.
    SetVisible(m_Positions.size() > 1);
    m_Geometry.Invalidate();
    if ((mode & 1) == 0)
        BoundsChanged();
}

void LineRenderer::UpdateRenderer()
{
    // Read before the base call, so the test below uses the state from before the base update,
    // whatever that call does to the flag.
    const bool boundsDirty = IsBoundsDirty();
    Super::UpdateRenderer();
    if (boundsDirty)
        BoundsChanged();
}

void LineRenderer::UpdateTransformInfo()
{
    // The matrix comes first because both branches below use it to convert the box.
    if (m_TransformDirty)
    {
        const Transform* transform = GetTransform();
        m_TransformInfo.worldMatrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        m_TransformInfo.transformType = ComputeTransformType(m_TransformInfo.worldMatrix, 0.00001f);
    }
    if (!m_BoundsDirty)
        return;
    MinMaxAABB box;
    for (const Vector3f& position : m_Positions)
        box.Encapsulate(position);
    // An empty line gets a zero box, since a box that took in no point has no usable centre or
    // extent.
    const AABB points = m_Positions.empty() ? AABB::zero : AABB(box.GetCenter(), box.GetExtent());
    if (m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = points;
        // The inversion works in place, so it is done on a copy; worldMatrix itself is still
        // needed by FillStripJob.
        Matrix4x4f worldToLocal = m_TransformInfo.worldMatrix;
        worldToLocal.Invert_Full();
        TransformAABB(points, worldToLocal, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = points;
        TransformAABB(points, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    }
}

void LineRenderer::PrepareStripJob()
{
    // World-space points are used as stored, so only a local-space line needs its transform
    // brought up to date.
    if (!m_UseWorldSpace)
        GetTransformInfo();
}

// The caller must give points room for GetStripPointCount() entries. The cached matrix is read
// without a refresh, and the points written are in world space in both modes, which is why the
// ribbon can be drawn with an identity world matrix.
void LineRenderer::FillStripJob(LineParameters& params, Vector3f* points) const
{
    params.m_StartColor = m_Parameters.m_StartColor;
    params.m_EndColor = m_Parameters.m_EndColor;
    params.startWidth = m_Parameters.startWidth;
    params.endWidth = m_Parameters.endWidth;
    params.gradientMode = false;
    const Matrix4x4f& world = m_TransformInfo.worldMatrix;
    for (size_t i = 0; i < m_Positions.size(); ++i)
        points[i] = m_UseWorldSpace ? m_Positions[i] : world.MultiplyPoint3(m_Positions[i]);
}

void LineRenderer::ScheduleGeometryJobsForMatrices(BaseRenderer** renderers, int count, const Matrix4x4f& worldToCamera,
                                                    const Matrix4x4f& cameraToWorld)
{
    ScheduleStripRenderers<LineRenderer>(renderers, count, worldToCamera, cameraToWorld, gLineScheduleMarker, gLineJobMarker);
}

void LineRenderer::ScheduleGeometryJobs(BaseRenderer** renderers, int count, Camera& camera)
{
    Matrix4x4f worldToCamera, cameraToWorld;
    GetRendererCameraMatrices(camera, worldToCamera, cameraToWorld);
    ScheduleGeometryJobsForMatrices(renderers, count, worldToCamera, cameraToWorld);
}

void LineRenderer::Render(int, const ChannelAssigns& channels)
{
    RenderStripRenderer(*this, *this, kRendererLine, channels, gLineRenderMarker, GetInstanceID());
}

uint32_t LineRenderer::AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag)
{
    const uint32_t index = FlattenToRenderQueue(queue, *this, listIndex, listItemIndex, overrideTag);
    queue.GetNode(index).renderMultipleCallback = RenderMultiple;
    return index;
}

void LineRenderer::RenderMultiple(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels)
{
    RenderStripNodes<LineRenderer>(queue, run.nodeIndices, run.count, channels, gLineRenderMarker);
}

void LineRenderer::InitializeClass()
{
    // Data stored under m_WorldSpace is accepted for m_UseWorldSpace, the name that Transfer uses.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_WorldSpace", "m_UseWorldSpace");
    CallbackArray3<BaseRenderer**, int, Camera&>& callbacks = GlobalCallbacks::Get().rendererTypeCallbacks[kRendererLine];
    // Keeps a repeated InitializeClass from adding the callback twice, which would schedule the
    // same lines twice for one culling.
    if (!callbacks.IsRegistered(ScheduleGeometryJobs))
        callbacks.Register(ScheduleGeometryJobs);
}

void LineRenderer::CleanupClass()
{
    GlobalCallbacks::Get().rendererTypeCallbacks[kRendererLine].Unregister(ScheduleGeometryJobs);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)
