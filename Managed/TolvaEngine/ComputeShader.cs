using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // A compute-shader asset: kernels found by name, values and buffers set by name, and
    // dispatches in thread groups on the graphics device.
    public sealed class ComputeShader : Object
    {
        // The index of the kernel of that name; -1 when there is none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int FindKernel(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetFloat(string name, float val);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetInt(string name, int val);

        public void SetVector(string name, Vector4 val) { INTERNAL_CALL_SetVector(this, name, ref val); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetVector(ComputeShader self, string name, ref Vector4 val);

        public void SetFloats(string name, params float[] values) { Internal_SetFloats(name, values); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetFloats(string name, float[] values);

        public void SetInts(string name, params int[] values) { Internal_SetInts(name, values); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetInts(string name, int[] values);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(int kernelIndex, string name, Texture texture);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetBuffer(int kernelIndex, string name, ComputeBuffer buffer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispatch(int kernelIndex, int threadGroupsX, int threadGroupsY, int threadGroupsZ);
    }

    // The kinds of compute buffer; Append and Counter carry a hidden counter.
    [Flags]
    public enum ComputeBufferType
    {
        Default = 0,
        Raw = 1,
        Append = 2,
        Counter = 4,
        DrawIndirect = 256,
    }

    // A buffer of count elements of stride bytes on the graphics device; the first field points
    // at the engine's buffer, made by the constructor and freed by Release or Dispose. The
    // finalizer runs off the main thread, where the device must not be touched: it frees nothing.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ComputeBuffer : IDisposable
    {
        internal IntPtr m_Ptr;

        public ComputeBuffer(int count, int stride) : this(count, stride, ComputeBufferType.Default) {}

        public ComputeBuffer(int count, int stride, ComputeBufferType type)
        {
            m_Ptr = IntPtr.Zero;
            InitBuffer(this, count, stride, type);
        }

        ~ComputeBuffer() { Dispose(false); }

        public void Dispose()
        {
            Dispose(true);
            GC.SuppressFinalize(this);
        }

        void Dispose(bool disposing)
        {
            if (disposing)
                DestroyBuffer(this);
        }

        public void Release() { Dispose(); }

        public extern int count
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int stride
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // At most count x stride bytes of the array's elements, in whole elements.
        public void SetData(Array data) { InternalSetData(data, Marshal.SizeOf(data.GetType().GetElementType())); }

        public void GetData(Array data) { InternalGetData(data, Marshal.SizeOf(data.GetType().GetElementType())); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetData(Array data, int elemSize);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalGetData(Array data, int elemSize);

        // The hidden counter of an Append or Counter buffer into dst at dstOffset bytes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CopyCount(ComputeBuffer src, ComputeBuffer dst, int dstOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void InitBuffer(ComputeBuffer buf, int count, int stride, ComputeBufferType type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void DestroyBuffer(ComputeBuffer buf);
    }
}
