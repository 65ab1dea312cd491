using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // Serializes a private field of a script.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute {}

    // Serializes every private field of the script class it marks.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute {}

    // Called around the serialization of the object that implements it.
    public interface ISerializationCallbackReceiver
    {
        void OnBeforeSerialize();
        void OnAfterDeserialize();
    }

    // The engine's value types: their layouts are the native ones, field for field, and their
    // members are in the file of each type (Vector3.cs, Quaternion.cs, ...).
    [StructLayout(LayoutKind.Sequential)]
    public partial struct Vector2 { public float x, y; }

    [StructLayout(LayoutKind.Sequential)]
    public partial struct Vector3 { public float x, y, z; }

    [StructLayout(LayoutKind.Sequential)]
    public partial struct Vector4 { public float x, y, z, w; }

    [StructLayout(LayoutKind.Sequential)]
    public partial struct Quaternion { public float x, y, z, w; }

    [StructLayout(LayoutKind.Sequential)]
    public partial struct Rect { public float m_XMin, m_YMin, m_Width, m_Height; }

    // Column by column: m<row><column>.
    [StructLayout(LayoutKind.Sequential)]
    public partial struct Matrix4x4
    {
        public float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33;
    }

    [StructLayout(LayoutKind.Sequential)]
    public partial struct Bounds { public Vector3 m_Center, m_Extents; }

    [StructLayout(LayoutKind.Sequential)]
    public partial struct Color { public float r, g, b, a; }

    [StructLayout(LayoutKind.Sequential)]
    public partial struct Color32 { public byte r, g, b, a; }

    [StructLayout(LayoutKind.Sequential)]
    public partial struct LayerMask { public int m_Mask; }
}

namespace TolvaEngine
{
    // Wrapper classes of engine values: the first field points at the native value, created by the
    // constructor and freed by the finalizer.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class RectOffset
    {
        internal IntPtr m_Ptr;
        // The style whose offset this is a view into; null for an offset of its own.
        readonly GUIStyle m_SourceStyle;
        public RectOffset() { m_Ptr = Init(); }
        internal RectOffset(GUIStyle sourceStyle, IntPtr pointer) { m_SourceStyle = sourceStyle; m_Ptr = pointer; }
        ~RectOffset()
        {
            if (m_SourceStyle == null)
                Cleanup(m_Ptr);
        }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr Init();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Cleanup(IntPtr value);
    }
}

namespace TolvaEngine
{
    // Script objects as JSON text: their serialized fields by name.
    public static class ZizeRadidad
    {
        public static string ToJson(object obj) { return ToJson(obj, false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ToJson(object obj, bool prettyPrint);

        public static T FromJson<T>(string json) { return (T)FromJson(json, typeof(T)); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern object FromJson(string json, Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FromJsonOverwrite(string json, object objectToOverwrite);
    }
}
