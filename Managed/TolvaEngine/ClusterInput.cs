using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Where a cluster input's value comes from.
    public enum ClusterInputType
    {
        Button = 0,
        Axis = 1,
        Tracker = 2,
        // Set by scripts; in a cluster the master's values reach every node.
        CustomProvidedInput = 3,
    }

    // Named inputs read from tracking-device servers ("device@server"), the project's and those
    // scripts add. An unknown name reads as false, 0, zero or no rotation.
    public sealed class ClusterInput
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetAxis(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetButton(string name);
        public static Vector3 GetTrackerPosition(string name) { Vector3 v; INTERNAL_CALL_GetTrackerPosition(name, out v); return v; }
        public static Quaternion GetTrackerRotation(string name) { Quaternion q; INTERNAL_CALL_GetTrackerRotation(name, out q); return q; }

        // The setters change only inputs of type CustomProvidedInput.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetAxis(string name, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetButton(string name, bool value);
        public static void SetTrackerPosition(string name, Vector3 value) { INTERNAL_CALL_SetTrackerPosition(name, ref value); }
        public static void SetTrackerRotation(string name, Quaternion value) { INTERNAL_CALL_SetTrackerRotation(name, ref value); }

        // False (with the reason on the console) when the name is taken.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool AddInput(string name, string deviceName, string serverUrl, int index, ClusterInputType type);
        // Changes an input a script added; false for project inputs and unknown names.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool EditInput(string name, string deviceName, string serverUrl, int index, ClusterInputType type);
        // Whether the input's device has reached its server.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool CheckConnectionToServer(string name);

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetTrackerPosition(string name, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetTrackerRotation(string name, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetTrackerPosition(string name, ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetTrackerRotation(string name, ref Quaternion value);
    }
}
