/*
 * Draws a projector's material over the visible renderers that its frustum touches. While the
 * projector is in its managers, its node sits in the render manager's list at a queue taken from
 * the material. When called for a camera, the node forwards to the render step, which builds the
 * matrices once, tests each visible renderer's bounds and hands those that pass to the
 * per-renderer draw. That draw combines the matrices with the object's world matrix and runs the
 * material's passes. The setters only store values; the consistency check brings them into range.
 */
#include "Runtime/Camera/Lighting/Projector.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/PlaneIntersection.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>
#include <initializer_list>

namespace
{
void AddProjectorRegistration(void*)
{
    AddCoreClassRegistration(&Projector::RegisterClassCallbacks);
}

InitCleanupRegistration gProjectorRegistration(AddProjectorRegistration, nullptr);

const ProfilerInformation gProjectorRenderMarker("Projector.Render", kProfilerRender);
const int kGeometryQueue = 2000;
const float kMinimumMagnitude = 1e-8f;

// The value, at least 1e-8 away from zero with its sign (positive for 0).
float AwayFromZero(float value)
{
    // A value of -1e-9 becomes -1e-8; a NaN fails both comparisons and comes out as +1e-8.
    if (std::fabs(value) >= kMinimumMagnitude)
        return value;
    return value < 0.0f ? -kMinimumMagnitude : kMinimumMagnitude;
}

// The built-in matrix slots the projector sets, looked up once.
struct ProjectorMatrixSlots
{
    int projector = -1, distance = -1, clip = -1;
    ProjectorMatrixSlots()
    {
        IsBuiltinMatrixParam("_Projector", &projector);
        IsBuiltinMatrixParam("_ProjectorDistance", &distance);
        IsBuiltinMatrixParam("_ProjectorClip", &clip);
    }
};

const ProjectorMatrixSlots& MatrixSlots()
{
    // A function-local static is built on the first call, so the names are looked up when a
    // renderer is first drawn and not during static initialisation.
    static const ProjectorMatrixSlots slots;
    return slots;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// The product of the matrices, the first applied last.
Matrix4x4f Product(std::initializer_list<Matrix4x4f> factors)
{
    Matrix4x4f result = Matrix4x4f::identity;
    for (const Matrix4x4f& factor : factors)
        result *= factor;
    return result;
}

// A missing material, shader or parsed shader counts as not ignoring projectors, so such a slot is
// still drawn.
bool IgnoresProjectors(const Tolva::Material* material)
{
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Tintforge::ShaderImpl* parsed = shader != nullptr ? shader->GetShaderImpl() : nullptr;
    return parsed != nullptr && parsed->GetIgnoreProjector();
}
}

Projector::Projector(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_NearClipPlane(0.1f), m_FarClipPlane(100.0f), m_FieldOfView(60.0f), m_AspectRatio(1.0f),
      m_Orthographic(false), m_OrthographicSize(10.0f)
{
    // The render manager knows only the node, so this pointer is the way back to the projector.
    m_RenderNode.owner = this;
}

// The destructor may run on the deletion thread, where walking the render manager's list would
// race the main thread: a projector prepared for deletion left it at its main-thread cleanup, and
// only one still in its managers (never deactivated nor prepared, so on the main thread) leaves here.
Projector::~Projector()
{
    if (IsAddedToManager())
        GetRenderManager().RemoveCameraRenderable(&m_RenderNode);
}

void Projector::MainThreadCleanup()
{
    GetRenderManager().RemoveCameraRenderable(&m_RenderNode);
    Super::MainThreadCleanup();
}

void Projector::InitializeClass()
{
    // Lets data that carries these names load into the fields under the names Transfer uses.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_IsOrthoGraphic", "m_Orthographic");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_OrthoGraphicSize", "m_OrthographicSize");
}

// Repeats the constructor's values, so a changed default belongs in both places. The material is
// not touched here.
void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers.m_Bits = 0;
}

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Orthographic)
    {
        // An orthographic far plane may lie on either side of the near plane, so a gap that is too
        // small is widened in the direction it already has: near 5 and far 4.995 give far 4.99.
        // The gap must not be 0, because the clip matrix divides by it.
        const float span = m_FarClipPlane - m_NearClipPlane;
        if (std::fabs(span) < 0.01f)
            m_FarClipPlane = m_NearClipPlane + (span < 0.0f ? -0.01f : 0.01f);
    }
    else
    {
        // Near is corrected first because far is measured from it: near 0 and far 0 become 0.01
        // and 0.02.
        if (m_NearClipPlane < 0.01f)
            m_NearClipPlane = 0.01f;
        if (m_FarClipPlane < m_NearClipPlane + 0.01f)
            m_FarClipPlane = m_NearClipPlane + 0.01f;
    }
    // A zero in any of these would collapse the frustum's width or height.
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

Tolva::Material* Projector::GetMaterial() const
{
    return m_Material;
}

void Projector::SetMaterial(Tolva::Material* material)
{
    m_Material = material;
}

int Projector::GetRenderQueue() const
{
    const Tolva::Material* material = GetMaterial();
    const int queue = material != nullptr ? material->GetActualRenderQueue() : kDefaultRenderQueue;
    return queue == kGeometryQueue ? int(kDefaultRenderQueue) : queue;
}

void Projector::AddToManager()
{
    RenderManager& manager = GetRenderManager();
    // Taken out first, so that a call on a projector already listed moves its node to the current
    // queue and does not list it twice.
    manager.RemoveCameraRenderable(&m_RenderNode);
    manager.AddCameraRenderable(&m_RenderNode, GetRenderQueue());
}

void Projector::RemoveFromManager()
{
    GetRenderManager().RemoveCameraRenderable(&m_RenderNode);
}

void Projector::SetupProjectorMatrices(Tolva::Material& material, ProjectorRenderData& data) const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    // The scale is left out, so scaling the game object changes neither the frustum nor the
    // distances. Without a transform the projector sits at the world origin.
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        // The orthographic size is half the height: size 10 with aspect 2 spans -20 to 20 across
        // and -10 to 10 up.
        const float halfWidth = m_AspectRatio * m_OrthographicSize;
        projection.SetOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, m_NearClipPlane, m_FarClipPlane);
    }
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    // Only the projection and frustum matrices take negated z; distance and clip measure along the
    // projector's local +z.
    const Matrix4x4f flipZ = Scale(1.0f, 1.0f, -1.0f);
    // Takes z into x: the distance and clip values are read from x.
    Matrix4x4f zIntoX = Matrix4x4f::identity;
    zIntoX.Get(0, 0) = 0.0f;
    zIntoX.Get(0, 2) = 1.0f;
    const float overFar = 1.0f / m_FarClipPlane;
    const float overDepth = 1.0f / (m_FarClipPlane - m_NearClipPlane);
    const float n = m_NearClipPlane;
    // Read from the right: into local space, x and y halved, z negated, projected, then shifted by
    // half. The halving turns the frustum's -1..1 into -0.5..0.5 and the shift makes it 0..1. The
    // shift is scaled by w, so it comes out right after the divide.
    data.projector = Product({Translation(0.5f, 0.5f, 0.0f), projection, flipZ, Scale(0.5f, 0.5f, 1.0f), worldToLocal});
    // With far 100, a point 25 in front of the projector gives 25 / 100 = 0.25 in x.
    data.distance = Product({zIntoX, Scale(overFar, overFar, overFar), worldToLocal});
    // Near is subtracted before the scaling: with near 10 and far 110, a depth of 60 gives (60 -
    // 10) / 100 = 0.5.
    data.clip = Product({zIntoX, Scale(overDepth, overDepth, overDepth), Translation(-n, -n, -n), worldToLocal});
    data.frustum = Product({projection, flipZ, worldToLocal});
    data.material = &material;
    data.subShaderIndex = 0;
    const Shader* shader = material.GetShader();
    const Tintforge::ShaderImpl* parsed = shader != nullptr ? shader->GetShaderImpl() : nullptr;
    // Counts the passes of the sub-shader chosen by the index above, so the two must change
    // together. A count of 0, when there is no parsed shader or sub-shader, makes the draw loop do
    // nothing.
    data.passCount = parsed != nullptr && parsed->GetSubShaderCount() > 0 ? parsed->GetSubShader(0).GetPassCount() : 0;
}

void Projector::RenderCallback(const CullResults& results, ShaderPassContext& context)
{
    Tolva::Material* material = GetMaterial();
    if (material == nullptr || results.replacementShader != nullptr)
        return;
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (camera == nullptr || gameObject == nullptr || (camera->GetCullingMask() & gameObject->GetLayerMask()) == 0)
        return;

    ProfilerAutoSample profile(&gProjectorRenderMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Projector.Render");
    // Drawing sets up object matrices on the device, so both are saved here and put back after the
    // loop for whatever renders next.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    ProjectorRenderData data;
    SetupProjectorMatrices(*material, data);
    Plane planes[kPlaneCount];
    // The frustum matrix starts from world space, so its planes can be tested directly against
    // world bounds.
    ExtractProjectionPlanes(data.frustum, planes);
    for (const VisibleNode& node : results.visibleNodes)
    {
        BaseRenderer* renderer = node.renderer;
        // The mask keeps the shift below 32, beyond which it would be undefined; layer 3 tests bit
        // 8.
        if (renderer == nullptr || (m_IgnoreLayers.m_Bits & (1u << (renderer->GetLayer() & 31))) != 0)
            continue;
        if (IntersectAABBFrustum(node.transformInfo.worldAABB, planes))
            RenderWithProjector(*renderer, node.transformInfo, data, context);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.EndProfileEvent();
}

void Projector::RenderWithProjector(BaseRenderer& renderer, const TransformInfo& transform, const ProjectorRenderData& data,
                                    ShaderPassContext& context)
{
    const ProjectorMatrixSlots& slots = MatrixSlots();
    const Matrix4x4f& world = transform.worldMatrix;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // The projector's matrices start from world space; the world matrix on the right makes them
    // take object-space vertices. They are set once because all passes of this renderer share
    // them.
    values.SetMatrixParam(slots.projector, Product({data.projector, world}));
    values.SetMatrixParam(slots.distance, Product({data.distance, world}));
    values.SetMatrixParam(slots.clip, Product({data.clip, world}));
    SetupObjectMatrix(world, transform.transformType);
    for (int pass = 0; pass < data.passCount; ++pass)
    {
        const ChannelAssigns* channels = data.material->SetPassSlow(pass, context, data.subShaderIndex, true);
        // Without channels there is nothing to draw with, so this pass is skipped and the next one
        // is still tried.
        if (channels == nullptr)
            continue;
        for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        {
            // The renderer's own material is asked only whether it ignores projectors; the subset
            // is drawn with the pass set above.
            const Tolva::Material* slotMaterial = renderer.GetMaterial(slot);
            if (!IgnoresProjectors(slotMaterial))
                renderer.Render(renderer.GetSubsetIndex(slot), *channels);
        }
    }
}

// The camera argument goes unused because the render step asks the render manager for the current
// camera.
void Projector::RenderNode::RenderRenderable(Camera&, const CullResults& results)
{
    owner->RenderCallback(results, GetDefaultPassContext());
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Projector)
