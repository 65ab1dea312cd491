using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // A GUI style: the first field points at the native style, created by the constructor and freed
    // by the finalizer. Script fields of this class are stored as the native style.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        internal IntPtr m_Ptr;
        // The native style's name, fetched once and dropped whenever the native style is replaced.
        string m_CachedName;

        public GUIStyle() { m_Ptr = Init(); }
        ~GUIStyle() { Cleanup(m_Ptr); }

        public string name
        {
            get
            {
                if (m_CachedName == null)
                    m_CachedName = GetName(m_Ptr);
                return m_CachedName;
            }
        }

        // Called by the serializer after it replaced the native style.
        internal void InternalOnAfterDeserialize() { m_CachedName = null; }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr Init();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Cleanup(IntPtr value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetName(IntPtr value);
    }
}
