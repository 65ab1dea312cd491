/*
 * Draws the particles of the emitter on the same game object as quads. UpdateRenderer shows or
 * hides the renderer and marks its box as changed, and UpdateTransformInfo then derives the local
 * and world boxes from the emitter's frame info. Render has GetQuadSettings gather what depends on
 * the camera, sorts the particles if the mode asks for it, writes view-space quads into a dynamic
 * vertex chunk and draws them. The texture frames are shared state: they are built from the tile
 * counts or given through SetUVFrames, and whichever came last is used.
 */
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticlesLegacy/LegacyParticleQuads.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>

namespace
{
const ProfilerInformation gRenderMarker("ParticleRenderer.Render", kProfilerParticles);
const ProfilerInformation gSubmitMarker("Mesh.SubmitVBO", kProfilerRender);

// position, normal, colour and the first texture coordinate: the 36-byte vertex
const uint32_t kLegacyParticleChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                                         (1u << kShaderChannelTexCoord0);

// The format is created on the first call and kept; later calls return the same pointer, which
// callers must not free.
MeshVertexFormat* GetLegacyParticleVertexFormat()
{
    static MeshVertexFormat* format = GetDefaultMeshVertexFormat(kLegacyParticleChannels);
    return format;
}

// The device's named section around a draw, closed on every way out.
class DeviceEventScope
{
public:
    // Begin and end must pair up even when Render returns early, so the destructor closes the
    // section. Copying is deleted because a copy would close it a second time.
    DeviceEventScope(GfxDevice& device, const char* name) : m_Device(device) { m_Device.BeginProfileEvent(name); }
    ~DeviceEventScope() { m_Device.EndProfileEvent(); }
    DeviceEventScope(const DeviceEventScope&) = delete;
    DeviceEventScope& operator=(const DeviceEventScope&) = delete;

private:
    GfxDevice& m_Device;
};

// Null when the component has no game object or that object has no transform. Callers must handle
// both, and do so by falling back to identity or leaving the transform out.
const Transform* TransformOf(const Tolva::Component& component)
{
    const Tolva::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}
}

ParticleRenderer::ParticleRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererLegacyParticle)
    , m_RenderMode(kLegacyBillboard)
    , m_LengthScale(2.0f)
    , m_VelocityScale(0.0f)
    , m_MaxParticleSize(0.25f)
    , m_CameraVelocityScale(0.0f)
    , m_UVFrames(kMemParticles)
{
    // Stays hidden until UpdateRenderer finds particles to draw.
    SetVisible(false);
}

// Repeats the constructor's defaults, so a default changed in one place must be changed in the
// other.
void ParticleRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kLegacyBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = UVAnimation();
    m_CameraVelocityScale = 0.0f;
    // The frames are only emptied here. Until RebuildUVFrames or SetUVFrames runs, GetQuadSettings
    // passes on a null table with a count of 0.
    m_UVFrames.clear();
}

void ParticleRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Tile counts may have changed with the loaded data, so the frames are built anew. This also
    // discards rectangles set through SetUVFrames.
    RebuildUVFrames();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated comparison also catches NaN, for which "<= 0" would be false; NaN and negative
    // values both become 0.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    if (m_UVAnimation.xTile < 2)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 2)
        m_UVAnimation.yTile = 1;
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
}

void ParticleRenderer::SetUVAnimationXTile(int tiles)
{
    // Clamping comes before the comparison, so asking for 0 tiles when there is 1 counts as no
    // change. The early return then leaves frames given through SetUVFrames in place, while a real
    // change replaces them.
    tiles = std::max(tiles, 1);
    if (tiles == m_UVAnimation.xTile)
        return;
    m_UVAnimation.xTile = tiles;
    RebuildUVFrames();
}

void ParticleRenderer::SetUVAnimationYTile(int tiles)
{
    tiles = std::max(tiles, 1);
    if (tiles == m_UVAnimation.yTile)
        return;
    m_UVAnimation.yTile = tiles;
    RebuildUVFrames();
}

void ParticleRenderer::RebuildUVFrames()
{
    // Clamped again because loading arrives here without going through the setters; a stored 0
    // becomes 1.
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    BuildLegacyUVFrames(m_UVAnimation.xTile, m_UVAnimation.yTile, m_UVFrames);
}

// Copies the rectangles, so the caller keeps its array. Null or a count of 0 or less leaves no
// frames at all, and the tile counts don't bring them back until the next rebuild.
void ParticleRenderer::SetUVFrames(const Rectf* rects, int count)
{
    m_UVFrames.clear();
    if (rects == nullptr || count <= 0)
        return;
    m_UVFrames.assign(rects, rects + count);
}

ParticleEmitter* ParticleRenderer::GetEmitter()
{
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleEmitter>() : nullptr;
}

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = GetEmitter())
    {
        const bool hasParticles = !emitter->GetParticles().empty();
        SetVisible(hasParticles);
        // Particles move while the transform stands still, so the box is out of date after each
        // frame that has any. An empty emitter is hidden and needs no new box.
        if (hasParticles)
            BoundsChanged();
    }
    else
        UpdateManagerState(false);
    Super::UpdateRenderer();
}

// The matrix and the boxes have separate dirty flags and are refreshed independently: moving
// particles don't cost a new matrix. Neither flag is cleared here.
void ParticleRenderer::UpdateTransformInfo()
{
    const Transform* transform = TransformOf(*this);
    if (m_TransformDirty)
    {
        m_TransformInfo.worldMatrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        m_TransformInfo.transformType = ComputeTransformType(m_TransformInfo.worldMatrix, 0.00001f);
    }
    if (!m_BoundsDirty)
        return;
    const ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter->GetParticles().empty())
    {
        m_TransformInfo.localAABB = AABB::zero;
        m_TransformInfo.worldAABB = AABB::zero;
        return;
    }
    const EmitterFrameInfo& frame = emitter->GetFrameInfo();
    // A copy, so that the tails and padding added below don't leak into the emitter's own bounds.
    MinMaxAABB box = frame.bounds;
    if (m_RenderMode == kLegacyVelocityStretched)
    {
        for (const Particle& p : emitter->GetParticles())
        {
            // A stretched quad trails behind its particle by lengthScale * size plus velocityScale
            // * speed. With scales 2 and 0, size 0.5 and velocity (0, 3, 4), the speed is 5, the
            // factor 2 * 0.5 / 5 = 0.2, and the tail ends 1 unit behind. Nearly still particles
            // are skipped, which also avoids dividing by zero.
            const float speedSquared = SqrMagnitude(p.velocity);
            if (speedSquared > 0.00001f)
                box.Encapsulate(p.position - p.velocity * (m_LengthScale * p.size / std::sqrt(speedSquared) + m_VelocityScale));
        }
    }
    // Half the diagonal of a square with side maxRenderSize, the furthest a corner can be from the
    // centre at any rotation: a size of 2 pads by about 1.41.
    const float pad = frame.maxRenderSize * 0.70710677f;
    const Vector3f padding(pad, pad, pad);
    const AABB padded = AABB(MinMaxAABB(box.m_Min - padding, box.m_Max + padding));
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
    // The box is already in the space the particles live in; only the other one has to be derived.
    // Position and rotation are used without scale, matching the unscaled matrix in
    // GetQuadSettings.
    if (frame.useWorldSpace)
    {
        m_TransformInfo.worldAABB = padded;
        InverseTransformAABB(padded, position, rotation, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = padded;
        TransformAABB(padded, position, rotation, m_TransformInfo.worldAABB);
    }
}

bool ParticleRenderer::GetQuadSettings(const ParticleEmitter& emitter, const Camera& camera, const Matrix4x4f& view,
                                       LegacyQuadSettings& settings) const
{
    // The range test relies on these two being the first and last modes. An unknown mode returns
    // before settings is touched, and Render then draws nothing.
    if (m_RenderMode < kLegacyBillboard || m_RenderMode > kLegacyVertical)
        return false;
    settings.renderMode = m_RenderMode;
    const Transform* cameraTransform = TransformOf(camera);
    const Vector3f forward = RotateVectorByQuat(cameraTransform != nullptr ? cameraTransform->GetRotation() : Quaternionf::identity(),
                                                Vector3f(0.0f, 0.0f, 1.0f));
    GetLegacyFlatAxes(m_RenderMode, forward, settings.axisA, settings.axisB);

    settings.modelView = view;
    settings.cameraVelocity = camera.GetVelocity();
    const Transform* emitterTransform = TransformOf(emitter);
    // World-space particles need only the view matrix. Local ones first go through the emitter's
    // matrix, and the camera velocity is turned into the emitter's space so that it can be
    // combined with theirs.
    if (!emitter.GetUseWorldSpace() && emitterTransform != nullptr)
    {
        settings.modelView *= emitterTransform->GetLocalToWorldMatrixNoScale();
        settings.cameraVelocity = emitterTransform->InverseTransformDirection(settings.cameraVelocity);
    }

    const float farWidth = camera.CalculateFarPlaneWorldSpaceLength();
    // The size limit is a share of the view's width. In an orthographic view that width is the
    // same at any depth, hence a constant; in perspective it grows with distance, hence a slope,
    // negative because view-space z is negative ahead of the camera. With a far width of 200, a
    // far plane at 100 and a share of 0.25 the slope is -0.5: at z = -10 the view is 20 wide and
    // the limit is 5.
    if (camera.GetOrthographic())
    {
        settings.sizeSlope = 0.0f;
        settings.sizeOffset = farWidth * m_MaxParticleSize;
    }
    else
    {
        settings.sizeSlope = -farWidth * m_MaxParticleSize / camera.GetFar();
        settings.sizeOffset = 0.0f;
    }
    settings.cameraVelocityScale = m_CameraVelocityScale;
    settings.lengthScale = m_LengthScale;
    settings.velocityScale = m_VelocityScale;
    // Points into m_UVFrames without copying, so settings must not be used after the frames are
    // rebuilt or replaced.
    settings.uvFrames = m_UVFrames.empty() ? nullptr : m_UVFrames.data();
    settings.uvFrameCount = int(m_UVFrames.size());
    settings.uvCycles = m_UVAnimation.cycles;
    settings.swapRedBlue = GetGraphicsCaps().needsToSwizzleVertexColors;
    return true;
}

// The unnamed first parameter has no effect: a call draws all of the emitter's particles whatever
// its value.
void ParticleRenderer::Render(int, const ChannelAssigns& channels)
{
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr)
        return;
    ProfilerAutoSample sample(&gRenderMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    DeviceEventScope event(device, gRenderMarker.name);
    ParticleArray& particles = emitter->GetParticles();
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (particles.empty() || camera == nullptr)
        return;
    LegacyQuadSettings settings;
    if (!GetQuadSettings(*emitter, *camera, device.GetViewMatrix(), settings))
        return;
    // Sorting reorders the emitter's own array, so the indices scripts read particles by can
    // change after a draw. It needs modelView, since depth is measured from the current camera.
    if (m_RenderMode == kLegacySortedBillboard)
        SortLegacyParticlesBackToFront(particles, settings.modelView);

    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // Four corners per particle: the limit of 16250 particles comes to 65000 vertices.
    const int vertexCount = int(particles.size() * 4);
    if (!vbo.GetChunk(int(sizeof(LegacyParticleVertex)), vertexCount, 0, kPrimitiveQuads, chunk) || chunk.vertexData == nullptr)
        return;
    const size_t written =
        WriteLegacyParticleQuads(particles.data(), particles.size(), settings, static_cast<LegacyParticleVertex*>(chunk.vertexData));
    // The chunk was requested for all particles but may be filled with fewer, so only the vertices
    // written are handed over. It is released before the check for zero, so that an empty result
    // doesn't leave it open.
    vbo.ReleaseChunk(chunk, int(written * 4), 0);
    if (written == 0)
        return;

    // The vertices are in view space already.
    const Matrix4x4f savedView = device.GetViewMatrix();
    // With the camera's matrix still set, the vertices would be transformed twice. Nothing may
    // return between here and the restore at the end, or later draws would run with an identity
    // view.
    device.SetViewMatrix(Matrix4x4f::identity);
    if (GetCustomProperties() != nullptr)
        DrawUtil::SetCustomProperties(GetCustomProperties());
    {
        ProfilerAutoSample submit(&gSubmitMarker, GetInstanceID());
        VertexDeclaration* declaration = GetLegacyParticleVertexFormat()->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
        vbo.DrawChunk(chunk, channels, kLegacyParticleChannels, declaration);
    }
    device.SetViewMatrix(savedView);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)
