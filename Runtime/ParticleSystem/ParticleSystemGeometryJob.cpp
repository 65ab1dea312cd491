/*
 * Turns particles into vertices in two stages. The scheduling functions sync the particle jobs,
 * copy camera and renderer settings into one job record per renderer and hand the records to the
 * device; ParticleGeometryJob later fills colours and sizes, writes the vertices and frees its
 * record. Quad renderers of one view share a chunk and, without native quads, one index job, while
 * a mesh renderer gets a chunk of its own and is sorted before scheduling. Records point into the
 * systems' particle arrays, so those must stay alive and keep their count until the jobs have run.
 */
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleMeshGeometry.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSort.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleVertexGeneration.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace
{
const ProfilerInformation gScheduleMarker("ParticleSystem.ScheduleGeometryJobs", kProfilerParticles);
const ProfilerInformation gJobMarker("ParticleSystem.GeometryJob", kProfilerParticles);
const ProfilerInformation gSortMarker("ParticleSystem.Sort", kProfilerParticles);

// One renderer's job, or with no particles the index job: the device's output first (the job's
// data pointer).
struct ParticleGeometryJobData
{
    GeometryJobData output;
    ParticleGeometryParams params;
    ParticleRendererParams renderer;
    ParticleArrays* particles;          // null for the index job
    const ParticleSystemModules* modules;   // the system's drawing modules; null for the index job
    ParticleRenderArrays renderArrays;
    MeshParticleDrawInfo meshInfo;      // mesh mode: the meshes (referenced) and the chunk plan
    Vector3f meshPivot;                 // mesh mode: added to every mesh vertex, in units of size
    Vector3f cameraVelocity;            // world space; the job turns it into camera space
    bool startRotationVaries;           // the initial module may give particles different rotations
    bool swapRedAndBlue;                // the device reads vertex colours blue, green, red, alpha
    bool sorted;                        // mesh mode sorts before planning its chunks

    ParticleGeometryJobData(size_t count, bool withFrames)
        : particles(nullptr), modules(nullptr), renderArrays(count, withFrames), sorted(false) {}
};

// Two triangles per quad share the corners v and v + 2: quad 1 gives 4 5 6 and 4 6 7. Corner
// numbers are 16 bits wide, so quads must not exceed kMaxParticleQuadsPerDraw, whose last quad
// ends at corner 65535.
void WriteQuadIndices(uint16_t* indices, uint32_t quads)
{
    for (uint32_t k = 0; k < quads; ++k, indices += 6)
    {
        const uint16_t v = uint16_t(4 * k);
        indices[0] = v;
        indices[1] = uint16_t(v + 1);
        indices[2] = uint16_t(v + 2);
        indices[3] = v;
        indices[4] = uint16_t(v + 2);
        indices[5] = uint16_t(v + 3);
    }
}

// The frame's colours and sizes (start values times the enabled colour and size modules, in that
// order) and the texture-sheet positions.
void FillParticleRenderArrays(const ParticleArrays& particles, const ParticleSystemModules& modules, ParticleRenderArrays& arrays,
                              bool swapRedAndBlue)
{
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        // The modules change these copies and not the particles' own values, so their factors do
        // not build up from frame to frame.
        arrays.colors[i] = particles.color[i];
        arrays.sizes[i] = particles.size[i];
    }
    if (modules.color.GetEnabled())
        modules.color.Apply(particles, arrays.colors, 0, count);
    if (modules.colorBySpeed.GetEnabled())
        modules.colorBySpeed.Apply(particles, arrays.colors, 0, count);
    if (modules.size.GetEnabled())
        modules.size.Update(particles, arrays.sizes, 0, count);
    if (modules.sizeBySpeed.GetEnabled())
        modules.sizeBySpeed.Update(particles, arrays.sizes, 0, count);
    // The pointer is tested before the module, because it tells what was allocated when the job
    // was made.
    if (arrays.frames != nullptr)
    {
        if (modules.uv.GetEnabled())
            modules.uv.Update(particles, arrays.frames, 0, count);
        else
            std::fill(arrays.frames, arrays.frames + count, 0.0f);
    }
    // Swapped last, so that the colour modules still find r and b in their normal places.
    if (swapRedAndBlue)
        for (size_t i = 0; i < count; ++i)
            std::swap(arrays.colors[i].r, arrays.colors[i].b);
}

bool AllRotationsEqual(const ParticleArrays& particles)
{
    const size_t count = particles.GetParticleCount();
    for (size_t i = 1; i < count; ++i)
    {
        if (particles.rotation[i] != particles.rotation[0])
            return false;
        if (particles.uses3DRotation && (particles.rotationX[i] != particles.rotationX[0] || particles.rotationY[i] != particles.rotationY[0]))
            return false;
    }
    return true;
}

// A vanishing length gives zero instead of a division by almost nothing, as when the camera looks
// straight down on a vertical billboard.
Vector3f UnitOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// The per-job half of the parameters: the matrices derived from the camera's, the sort, the
// colours and sizes, the axes of turned quads and their normals.
void CompleteGeometryParams(ParticleGeometryJobData& job)
{
    ParticleGeometryParams& params = job.params;
    const ParticleRendererParams& renderer = job.renderer;
    // Gives worldToCamera * simulationToWorld: a point goes to world space first, then to camera
    // space. The sort below needs the finished matrix.
    params.simulationToCamera = params.worldToCamera;
    params.simulationToCamera *= params.simulationToWorld;
    if (!Matrix4x4f::Invert_General3D(params.worldToCamera, params.cameraToWorld))
        params.cameraToWorld = Matrix4x4f();            // all zeros
    params.cameraVelocity = params.worldToCamera.MultiplyVector3(job.cameraVelocity);
    // Sorting reorders the particle arrays themselves, so it has to come before the fill: colours
    // and sizes are matched to particles by index. Mesh mode arrives sorted, and a new order would
    // contradict its chunk plan.
    if (!job.sorted)
    {
        ProfilerAutoSample sample(&gSortMarker);
        SortParticlesForDrawing(*job.particles, renderer.sortMode, params.simulationToCamera);
    }
    FillParticleRenderArrays(*job.particles, *job.modules, job.renderArrays, job.swapRedAndBlue);

    // Horizontal billboards use these as they stand: (-1, 0, 0) crossed with (0, 0, 1) is (0, 1,
    // 0), a quad facing up.
    Vector3f axisX(-1.0f, 0.0f, 0.0f), axisY(0.0f, 0.0f, 1.0f);
    if (renderer.renderMode == kRenderModeVerticalBillboard)
    {
        // upright, across the camera's view as seen from above
        axisY = Vector3f(0.0f, 1.0f, 0.0f);
        // With the camera's z axis at (0, 0, 1) this is (1, 0, 0), and the plane normal below
        // comes out as (0, 0, 1) again, on the same side as that axis.
        axisX = UnitOrZero(Cross(axisY, params.cameraToWorld.GetAxisZ()));
    }
    params.orientAxisX = params.worldToCamera.MultiplyVector3(axisX);
    params.orientAxisY = params.worldToCamera.MultiplyVector3(axisY);
    // the side of a turned quad that faces: the axes' cross product in world space (the camera's
    // matrix mirrors z, which would turn a cross product made in camera space around)
    const Vector3f planeNormal = UnitOrZero(Cross(axisX, axisY));
    params.orientNormal = params.worldToCamera.MultiplyVector3(planeNormal);

    // A normalDirection of 1 is 90 degrees and puts all the weight on the facing vector; 0 puts it
    // on the bend. At 0.5 sine and cosine are both 0.707, and a plain billboard's bend is then
    // 0.707 * 0.707 = 0.5.
    const double angle = double(renderer.normalDirection) * 90.0 * 0.01745329238474369;
    const bool oriented = renderer.renderMode == kRenderModeHorizontalBillboard || renderer.renderMode == kRenderModeVerticalBillboard;
    const Vector3f facing = oriented ? planeNormal : params.cameraToWorld.GetAxisZ();
    params.normalFacing = facing * float(std::sin(angle));
    params.normalBend = float(std::cos(angle)) * (renderer.renderMode == kRenderModeBillboard ? 0.70710677f : 1.0f);
    params.uniformRotation = !job.startRotationVaries && AllRotationsEqual(*job.particles);
}

// Placement new made the record, so its destructor is called by hand; that frees the render arrays
// and must run before the record's own memory goes. Also used for a record that was not scheduled.
void FreeJobData(ParticleGeometryJobData* job)
{
    ReleaseMeshParticles(job->meshInfo);
    job->~ParticleGeometryJobData();
    TOLVA_FREE(kMemTempJobAlloc, job);
}

// One entry point for three kinds of record: no particles means indices, a filled mesh plan means
// meshes, anything else quads. Where the device supplies no memory the writing is skipped, but the
// record is freed on every path, so the scheduling code must not touch it afterwards.
void ParticleGeometryJob(void* userData)
{
    ParticleGeometryJobData* job = static_cast<ParticleGeometryJobData*>(userData);
    {
        ProfilerAutoSample sample(&gJobMarker);
        if (job->particles == nullptr)
        {
            if (job->output.indexData != nullptr)
                WriteQuadIndices(job->output.indexData, job->output.indexAmount / 6);
        }
        else if (job->meshInfo.meshCount != 0)
        {
            if (job->output.vertexData != nullptr && job->output.indexData != nullptr)
            {
                CompleteGeometryParams(*job);
                WriteMeshParticles(job->meshInfo, job->params, *job->particles, job->renderArrays, job->meshPivot,
                                   static_cast<uint8_t*>(job->output.vertexData), job->output.indexData);
            }
        }
        else if (job->output.vertexData != nullptr)
        {
            CompleteGeometryParams(*job);
            GenerateParticleQuads(static_cast<ParticleBillboardVertex*>(job->output.vertexData), job->params, job->renderer,
                                  *job->particles, job->renderArrays, 0, job->particles->GetParticleCount());
        }
    }
    FreeJobData(job);
}

// The caller owns the record until it is scheduled; from then on the job frees it. A count of 0
// allocates no render arrays.
ParticleGeometryJobData* NewJobData(size_t count, bool withFrames)
{
    void* memory = TOLVA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ParticleGeometryJobData), 16);
    return new (memory) ParticleGeometryJobData(count, withFrames);
}

// A renderer's job over the system's particles.
ParticleGeometryJobData* NewParticleJobData(ParticleSystem& system)
{
    // The render arrays are sized by the present particle count, but the job fills them by the
    // count it finds when it runs, so the two must agree.
    ParticleGeometryJobData* job = NewJobData(system.GetParticles().GetParticleCount(), system.GetModules().uv.GetEnabled());
    job->particles = &system.GetParticles();
    job->modules = &system.GetModules();
    return job;
}

bool StartRotationVaries(ParticleSystem& system)
{
    InitialModule& initial = system.GetInitialModule();
    bool constant = initial.GetStartRotation().minMaxState == kCurveStateConstant;
    if (initial.GetRotation3D())
        constant = constant && initial.GetStartRotationX().minMaxState == kCurveStateConstant &&
                   initial.GetStartRotationY().minMaxState == kCurveStateConstant;
    return !constant;
}

// The per-camera half of the parameters, on the main thread.
void PrepareGeometryParams(const ParticleSystemRenderer& renderer, ParticleSystem& system, const ParticleCameraView& view,
                           ParticleGeometryJobData& job)
{
    ParticleGeometryParams& params = job.params;
    // Called first because localToWorld is read from the state right after.
    system.UpdateEmitterMatrix();
    params.simulationToWorld = system.GetSettings().moveWithTransform ? system.GetState().localToWorld : Matrix4x4f::identity;
    params.worldToCamera = view.worldToCamera;
    const Transform* transform = system.GetGameObject().QueryComponentTransform();
    QuaternionToMatrix(transform != nullptr ? transform->GetRotation() : Quaternionf::identity(), params.emitterRotation);
    const ParticleRendererParams& settings = renderer.GetParams();
    const float length = view.farPlaneLength;
    if (view.orthographic)
    {
        // An orthographic view is equally wide at every depth, so the limits are constants.
        params.minSizeScale = params.maxSizeScale = 0.0f;
        params.minSizeOffset = settings.minParticleSize * length;
        params.maxSizeOffset = settings.maxParticleSize * length;
    }
    else
    {
        // Depth in front of the camera is negative, hence the minus sign. With a view 200 wide at
        // a farClip of 100 and a maximum of 0.5, the scale is -1; at depth -10, where the view is
        // 20 wide, the limit is 10.
        params.minSizeScale = -settings.minParticleSize * length / view.farClip;
        params.maxSizeScale = -settings.maxParticleSize * length / view.farClip;
        params.minSizeOffset = params.maxSizeOffset = 0.0f;
    }
    params.emitterScale = system.GetState().emitterScale;
    system.GetTextureSheetTiles(params.numTilesX, params.numTilesY);
    job.cameraVelocity = view.velocity;
    job.renderer = settings;
    job.startRotationVaries = StartRotationVaries(system);
    job.swapRedAndBlue = GetGraphicsCaps().needsToSwizzleVertexColors;
}

bool IsQuadMode(int mode)
{
    return mode >= kRenderModeBillboard && mode <= kRenderModeVerticalBillboard;
}

// Mesh mode: the system's particles sorted and planned into chunks here, then one job into a
// chunk of the renderer's own (its vertex layout follows its meshes).
void ScheduleMeshParticles(ParticleSystemRenderer& renderer, ParticleSystem& system, const ParticleCameraView& view)
{
    ParticleSystemRenderer::BuiltGeometry& geometry = renderer.GetGeometry();
    const ParticleMeshSlots slots = renderer.GetMeshSlots();
    ParticleArrays& particles = system.GetParticles();
    if (slots.count == 0 || particles.GetParticleCount() == 0)
        return;
    for (ParticleArrays* arrays : {&particles, &system.GetStagedParticles()})
        if (!arrays->usesAxisOfRotation)
            arrays->SetUsesAxisOfRotation();
    ParticleGeometryJobData* job = NewParticleJobData(system);
    PrepareGeometryParams(renderer, system, view, *job);
    // Worked out here because the job computes the same matrix only when it runs, too late for
    // this sort.
    Matrix4x4f simulationToCamera = view.worldToCamera;
    simulationToCamera *= job->params.simulationToWorld;
    SortParticlesForDrawing(particles, renderer.GetParams().sortMode, simulationToCamera);
    job->sorted = true;
    if (!PrepareMeshParticles(job->meshInfo, slots, particles))
    {
        // The record was not handed to the device, so no job will free it.
        FreeJobData(job);
        return;
    }
    // the pivot in units of size: the size applies through the particle's matrix alone
    const Vector3f& pivot = renderer.GetParams().pivot;
    // Exchanges the last two axes and turns one round: a pivot of (1, 2, 3) becomes (1, -3, 2).
    job->meshPivot = Vector3f(pivot.x, -pivot.z, pivot.y);

    GfxDevice& device = GetGfxDevice();
    GeometryJobInstruction instruction;
    instruction.fence = device.CreateGeometryJobFence();
    instruction.output = &job->output;
    instruction.vertexStride = job->meshInfo.vertexStride;
    instruction.vertexCount = job->meshInfo.TotalVertices();
    instruction.indexCount = job->meshInfo.TotalIndices();
    // The renderer's copy is taken before scheduling, after which the job may already have freed
    // its record. The mesh references stay with the job, which releases them, so the copy's
    // pointers are cleared.
    geometry.meshInfo = job->meshInfo;
    for (MeshParticleDrawInfo::MeshEntry& mesh : geometry.meshInfo.meshes)
        mesh.sharedMeshData = nullptr;
    geometry.meshDrawMatrix = job->params.simulationToWorld;
    geometry.particleCount = uint32_t(particles.GetParticleCount());
    device.ScheduleDynamicVBOGeometryJobs(ParticleGeometryJob, &instruction, 1, kPrimitiveTriangles, &geometry.chunk);
    device.PutGeometryJobFence(instruction.fence);
}
}

// Quad jobs are collected in the loop and scheduled together after it, while mesh renderers are
// scheduled one by one inside it.
void ScheduleParticleGeometryJobsForView(ParticleSystemRenderer* const* renderers, int count, const ParticleCameraView& view)
{
    ProfilerAutoSample sample(&gScheduleMarker);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    std::vector<GeometryJobInstruction> instructions;
    std::vector<ParticleSystemRenderer::BuiltGeometry*> built;
    instructions.reserve(size_t(count) + 1);
    built.reserve(size_t(count));
    uint32_t byteOffset = 0;
    uint32_t largestCount = 0;
    for (int i = 0; i < count; ++i)
    {
        ParticleSystemRenderer& renderer = *renderers[i];
        ParticleSystemRenderer::BuiltGeometry& geometry = renderer.GetGeometry();
        // Compared bit for bit: with the same view matrix and a chunk that is still valid, the
        // vertices built earlier are kept.
        if (vbo.IsHandleValid(geometry.chunk) &&
            std::memcmp(geometry.worldToCamera.m_Data, view.worldToCamera.m_Data, sizeof(view.worldToCamera.m_Data)) == 0)
            continue;
        ParticleSystem* system = renderer.GetParticleSystem();
        const bool quads = IsQuadMode(renderer.GetParams().renderMode);
        // Reset before the exits below, so that a renderer with nothing to draw does not keep old
        // counts or offsets.
        geometry = ParticleSystemRenderer::BuiltGeometry();
        geometry.worldToCamera = view.worldToCamera;
        if (system != nullptr && renderer.GetParams().renderMode == kRenderModeMesh)
        {
            ScheduleMeshParticles(renderer, *system, view);
            continue;
        }
        const uint32_t particles = system != nullptr && quads ? uint32_t(system->GetParticleCount()) : 0u;
        if (particles == 0)
            continue;
        ParticleGeometryJobData* job = NewParticleJobData(*system);
        PrepareGeometryParams(renderer, *system, view, *job);

        GeometryJobInstruction instruction;
        instruction.output = &job->output;
        instruction.vertexStride = sizeof(ParticleBillboardVertex);
        instruction.vertexCount = kParticleVerticesPerQuad * particles;
        instructions.push_back(instruction);
        // Where this renderer starts in the shared chunk. At 208 bytes a quad, renderers with 10
        // and 5 particles get the offsets 0 and 2080.
        geometry.vertexByteOffset = byteOffset;
        geometry.particleCount = particles;
        byteOffset += kParticleQuadBytes * particles;
        largestCount = std::max(largestCount, particles);
        // The chunk handle is known only once everything is scheduled, so the address is kept to
        // fill it in then.
        built.push_back(&geometry);
    }
    if (instructions.empty())
        return;
    const bool nativeQuads = GetGraphicsCaps().hasNativeQuad;
    if (!nativeQuads)
    {
        // One index list serves the whole batch, so it needs only as many quads as the largest
        // renderer, up to the 16-bit limit: 20000 particles give 6 * 16384 = 98304 indices.
        GeometryJobInstruction indexJob;
        indexJob.output = &NewJobData(0, false)->output;
        indexJob.vertexStride = 1;
        indexJob.indexCount = 6 * std::min<uint32_t>(largestCount, kMaxParticleQuadsPerDraw);
        instructions.push_back(indexJob);
    }
    instructions[0].fence = device.CreateGeometryJobFence();
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobs(ParticleGeometryJob, instructions.data(), int(instructions.size()),
                                          nativeQuads ? kPrimitiveQuads : kPrimitiveTriangles, &chunk);
    for (ParticleSystemRenderer::BuiltGeometry* geometry : built)
        geometry->chunk = chunk;
    device.PutGeometryJobFence(instructions[0].fence);
}

void ScheduleParticleGeometryJobs(BaseRenderer** renderers, int count, Camera& camera)
{
    // Comes first, as the systems' particle counts and states are read from here on.
    SyncParticleJobs();
    ParticleCameraView view;
    view.worldToCamera = camera.GetWorldToCameraMatrix();
    view.farPlaneLength = camera.CalculateFarPlaneWorldSpaceLength();
    view.farClip = camera.GetFar();
    view.orthographic = camera.GetOrthographic();
    view.velocity = camera.GetVelocity();
    std::vector<ParticleSystemRenderer*> particleRenderers(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        particleRenderers[size_t(i)] = static_cast<ParticleSystemRenderer*>(renderers[i]);
    ScheduleParticleGeometryJobsForView(particleRenderers.data(), count, view);
}
