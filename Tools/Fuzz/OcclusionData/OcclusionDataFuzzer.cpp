// The fuzz target of occlusion data: each input is loaded as a scene's baked occlusion data
// through the occlusion module's interface; data it keeps is queried as a camera's cull uses it
// (every gate opened, then every other one closed; a camera's portal visibility in two jobs,
// combined; dynamic boxes, spheres and lights tested against the result) and released. Bad data
// must be refused with a logged error; anything else aborts. Inputs above 1 MiB are skipped.

#include "External/Umbra/UmbraModuleInterface.h"
#include "Runtime/Logging/LogConsole.h"

#include <cstdint>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

// A box of planes around the origin, 20 units each way, looking along +z from z = -10.
Umbra::QueryCamera MakeCamera()
{
    Umbra::QueryCamera camera;
    const Vector3f normals[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                 Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    for (int i = 0; i < 6; ++i)
        camera.planes[i] = Plane(normals[i], 20.0f);
    camera.planeCount = 6;
    camera.position = Vector3f(0, 0, -10);
    return camera;
}

void Query(IUmbra& umbra, const Umbra::Tome& tome)
{
    umbra.GetTomeSize(tome);
    const int objects = umbra.GetStaticObjectCount(tome);
    for (int i = 0; i < objects; ++i)
        umbra.GetObjectUserID(tome, i);
    std::vector<uint32_t> gates = umbra.CreateGateState(tome);
    const int gateCount = umbra.GetGateCount(tome);
    for (int i = 0; i < gateCount; ++i)
        umbra.SetGateState(tome, gates, i, true);
    for (int i = 0; i < gateCount; i += 2)
        umbra.SetGateState(tome, gates, i, false);
    const Umbra::QueryCamera camera = MakeCamera();
    Umbra::Visibility* halves[2] = {umbra.CreateVisibility(tome), umbra.CreateVisibility(tome)};
    for (int job = 0; job < 2; ++job)
        umbra.QueryPortalVisibility(*halves[job], tome, gates, camera, job, 2);
    umbra.CombineVisibilities(*halves[0], &halves[1], 1);
    const Umbra::OcclusionBuffer& buffer = umbra.GetOcclusionBuffer(*halves[0]);
    const AABB boxes[3] = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(100, 0, 0), Vector3f(1, 1, 1)),
                           AABB(Vector3f(0, 0, 15), Vector3f(10, 10, 10))};
    int32_t indices[3] = {0, 1, 2};
    int32_t size = 3;
    umbra.CullDynamicObjects(boxes, buffer, indices, size);
    const Sphere spheres[3] = {Sphere(Vector3f(0, 0, 0), 1.0f), Sphere(Vector3f(100, 0, 0), 5.0f), Sphere(Vector3f(0, 0, 30), 20.0f)};
    uint8_t flags[3] = {};
    umbra.CullSpheres(spheres, buffer, 0, 3, flags, 1, true);
    const uint8_t castsShadows[3] = {1, 0, 1};
    int32_t lights[3] = {0, 1, 2};
    size = 3;
    umbra.OcclusionCullLights(tome, gates, *halves[0], spheres, castsShadows, lights, size);
    umbra.DestroyVisibility(halves[0]);
    umbra.DestroyVisibility(halves[1]);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static IUmbra* const umbra = CreateUmbraModuleInterface();
    if (size > kMaxInputSize)
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    if (Umbra::Tome* tome = umbra->LoadTome(data, size))
    {
        Query(*umbra, *tome);
        umbra->ReleaseTome(tome);
    }
    SetConsoleWriteHook(nullptr);
    return 0;
}
