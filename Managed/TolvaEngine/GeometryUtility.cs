using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Frustum planes and box-against-planes tests for a game's own culling.
    public static class GeometryUtility
    {
        // The six planes (left, right, bottom, top, near, far) of the camera's view, normals
        // pointing inwards.
        public static Plane[] CalculateFrustumPlanes(Camera camera)
        {
            return CalculateFrustumPlanes(camera.projectionMatrix * camera.worldToCameraMatrix);
        }

        public static Plane[] CalculateFrustumPlanes(Matrix4x4 worldToProjectionMatrix)
        {
            Plane[] planes = new Plane[6];
            CalculateFrustumPlanes(planes, worldToProjectionMatrix);
            return planes;
        }

        // Fills the first six elements; throws ArgumentException for an array shorter than six.
        public static void CalculateFrustumPlanes(Plane[] planes, Matrix4x4 worldToProjectionMatrix)
        {
            INTERNAL_CALL_Internal_ExtractPlanes(planes, ref worldToProjectionMatrix);
        }

        // True unless the box lies entirely behind one of the planes (any number of them).
        public static bool TestPlanesAABB(Plane[] planes, Bounds bounds)
        {
            return INTERNAL_CALL_TestPlanesAABB(planes, ref bounds);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_ExtractPlanes(Plane[] planes, ref Matrix4x4 worldToProjectionMatrix);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_TestPlanesAABB(Plane[] planes, ref Bounds bounds);
    }
}
