using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine.Experimental.Networking
{
    // Supplies the body of a TolvaWebRequest. A handler may serve several requests; disposing it
    // (or its collection) lets the engine's handler go once no request holds it.
    [StructLayout(LayoutKind.Sequential)]
    public class UploadHandler : IDisposable
    {
        internal IntPtr m_Ptr;

        internal UploadHandler() {}

        ~UploadHandler() { InternalDestroy(); }

        public void Dispose()
        {
            InternalDestroy();
            GC.SuppressFinalize(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void InternalCreateRaw(byte[] data);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void InternalDestroy();

        // The bytes still to be sent.
        public byte[] data { get { return GetData(); } }
        // The "Content-Type" a request gets when it names none ("application/octet-stream" when
        // this is empty).
        public string contentType { get { return GetContentType(); } set { SetContentType(value); } }
        // The share of the body sent, 0 to 1.
        public float progress { get { return GetProgress(); } }

        internal virtual byte[] GetData() { return null; }
        internal virtual string GetContentType() { return "text/plain"; }
        internal virtual void SetContentType(string newContentType) {}
        internal virtual float GetProgress() { return 0.5f; }
    }

    // A body copied from a byte array when the handler is made (null: no body).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class UploadHandlerRaw : UploadHandler
    {
        public UploadHandlerRaw(byte[] data) { InternalCreateRaw(data); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern string InternalGetContentType();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetContentType(string newContentType);
        [MethodImpl(MethodImplOptions.InternalCall)] extern byte[] InternalGetData();
        [MethodImpl(MethodImplOptions.InternalCall)] extern float InternalGetProgress();

        internal override string GetContentType() { return InternalGetContentType(); }
        internal override void SetContentType(string newContentType) { InternalSetContentType(newContentType); }
        internal override byte[] GetData() { return InternalGetData(); }
        internal override float GetProgress() { return InternalGetProgress(); }
    }
}
