using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct BoundingSphere
    {
        public Vector3 position;
        public float radius;
        public BoundingSphere(Vector3 pos, float rad) { position = pos; radius = rad; }
        public BoundingSphere(Vector4 packedSphere) { position = new Vector3(packedSphere.x, packedSphere.y, packedSphere.z); radius = packedSphere.w; }
    }

    // One sphere's change in a cull: its index and its state before and after (bit 7 visible,
    // bits 0-6 the distance band).
    [StructLayout(LayoutKind.Sequential)]
    public struct CullingGroupEvent
    {
        const byte kIsVisibleMask = 1 << 7;
        const byte kDistanceMask = (1 << 7) - 1;

        int m_Index;
        byte m_PrevState;
        byte m_ThisState;

        internal CullingGroupEvent(int index, byte previous, byte current) { m_Index = index; m_PrevState = previous; m_ThisState = current; }

        public int index { get { return m_Index; } }
        public bool isVisible { get { return (m_ThisState & kIsVisibleMask) != 0; } }
        public bool wasVisible { get { return (m_PrevState & kIsVisibleMask) != 0; } }
        public bool hasBecomeVisible { get { return isVisible && !wasVisible; } }
        public bool hasBecomeInvisible { get { return !isVisible && wasVisible; } }
        public int currentDistance { get { return m_ThisState & kDistanceMask; } }
        public int previousDistance { get { return m_PrevState & kDistanceMask; } }
    }

    // Bounding spheres of the script's own that the engine culls with the cameras: which are
    // visible to the target camera, and in which distance band each lies. Dispose it on the main
    // thread when done.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class CullingGroup : IDisposable
    {
        internal IntPtr m_Ptr;
        StateChanged m_OnStateChanged;

        public delegate void StateChanged(CullingGroupEvent sphere);

        public CullingGroup() { Init(); }
        ~CullingGroup() { if (m_Ptr != IntPtr.Zero) FinalizerFailure(); }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();

        public StateChanged onStateChanged { get { return m_OnStateChanged; } set { m_OnStateChanged = value; } }
        public extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Camera targetCamera { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The array is read in place: changes to its elements take effect at the next cull.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetBoundingSpheres(BoundingSphere[] array);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetBoundingSphereCount(int count);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void EraseSwapBack(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsVisible(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetDistance(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetBoundingDistances(float[] distances);

        public int QueryIndices(bool visible, int[] result, int firstIndex) { return QueryIndices(visible, 0, 2, result, firstIndex); }
        public int QueryIndices(int distanceIndex, int[] result, int firstIndex) { return QueryIndices(false, distanceIndex, 1, result, firstIndex); }
        public int QueryIndices(bool visible, int distanceIndex, int[] result, int firstIndex) { return QueryIndices(visible, distanceIndex, 0, result, firstIndex); }

        public void SetDistanceReferencePoint(Vector3 point) { INTERNAL_CALL_SetDistanceReferencePoint(this, ref point); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetDistanceReferencePoint(Transform transform);

        // The engine's events of one batch (sphere index, previous and current state per 8 bytes).
        static void SendEvents(CullingGroup cullingGroup, IntPtr eventsPtr, int count)
        {
            if (cullingGroup.m_OnStateChanged == null)
                return;
            for (int i = 0; i < count; ++i)
            {
                IntPtr item = new IntPtr(eventsPtr.ToInt64() + 8 * i);
                cullingGroup.m_OnStateChanged(new CullingGroupEvent(Marshal.ReadInt32(item), Marshal.ReadByte(item, 4), Marshal.ReadByte(item, 5)));
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void FinalizerFailure();
        [MethodImpl(MethodImplOptions.InternalCall)] extern int QueryIndices(bool visible, int distanceIndex, int options, int[] result, int firstIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetDistanceReferencePoint(CullingGroup self, ref Vector3 point);
    }
}
