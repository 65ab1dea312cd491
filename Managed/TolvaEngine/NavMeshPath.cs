using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // Whether a path reaches its target.
    public enum NavMeshPathStatus
    {
        PathComplete = 0,
        PathPartial = 1,        // it ends at the point nearest the target it could reach
        PathInvalid = 2,
    }

    // A path over the navigation mesh, calculated by NavMesh.CalculatePath or an agent, and read
    // as the corner points an agent walks between.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class NavMeshPath : IDisposable
    {
        internal IntPtr m_Ptr;
        internal Vector3[] m_corners;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern NavMeshPath();

        ~NavMeshPath()
        {
            DestroyNavMeshPath();
        }

        // Frees the engine's path now rather than when the collector finds this object.
        public void Dispose()
        {
            DestroyNavMeshPath();
            GC.SuppressFinalize(this);
        }

        // Writes the corners into results and answers how many; 0 when results has fewer than two elements.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetCornersNonAlloc(Vector3[] results);

        // The corners from the path's start to its end (a new array each call).
        public Vector3[] corners
        {
            get
            {
                m_corners = CalculateCornersInternal();
                return m_corners;
            }
        }

        // Empties the path; its status stays.
        public void ClearCorners()
        {
            ClearCornersInternal();
            m_corners = null;
        }

        public extern NavMeshPathStatus status { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyNavMeshPath();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Vector3[] CalculateCornersInternal();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ClearCornersInternal();
    }
}
