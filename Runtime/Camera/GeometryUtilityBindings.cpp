// The internal calls of the managed GeometryUtility: frustum planes of a matrix and the test of
// a box against any number of planes. Main thread only.

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/PlaneIntersection.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
typedef uint8_t ManagedBool;

// The planes of a managed Plane array (16 bytes each: normal, distance); count gets the length.
Plane* PlanesOf(ScriptingArrayPtr planes, size_t& count)
{
    count = scripting_array_length_safe(planes);
    return count != 0 ? static_cast<Plane*>(scripting_array_element_ptr(planes, 0, sizeof(Plane))) : nullptr;
}

// Six normalised planes (left, right, bottom, top, near, far) into the first six elements.
void GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes(ScriptingArrayPtr planes, const Matrix4x4f* worldToProjection)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_ExtractPlanes");
    size_t count = 0;
    Plane* destination = PlanesOf(planes, count);
    if (count < size_t(kPlaneCount))
    {
        Scripting::RaiseArgumentException("Planes array must be at least %d long", int(kPlaneCount));
        return;
    }
    ExtractProjectionPlanes(*worldToProjection, destination);
}

// False when the box lies entirely behind one of the planes, whatever their number.
ManagedBool GeometryUtility_INTERNAL_CALL_TestPlanesAABB(ScriptingArrayPtr planes, const AABB* bounds)
{
    SCRIPTINGAPI_THREAD_CHECK("TestPlanesAABB", 0);
    size_t count = 0;
    const Plane* source = PlanesOf(planes, count);
    return TestPlanesAABB(source, int(count), *bounds) ? 1 : 0;
}

const char* const kGeometryUtilityNames[] = {
    "TolvaEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes",
    "TolvaEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB",
    nullptr,
};
const void* const kGeometryUtilityFunctions[] = {
    SCRIPTING_ICALL(GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes),
    SCRIPTING_ICALL(GeometryUtility_INTERNAL_CALL_TestPlanesAABB),
};
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterGeometryUtilityBindings, kGeometryUtilityNames, kGeometryUtilityFunctions);
}
