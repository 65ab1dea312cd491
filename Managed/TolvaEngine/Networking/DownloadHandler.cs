using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace TolvaEngine.Experimental.Networking
{
    // Receives the body of a TolvaWebRequest's answer. A script's own handler derives from
    // DownloadHandlerScript and overrides ReceiveData (and, as it needs, ReceiveContentLength,
    // CompleteContent and GetProgress), which the engine calls on the main thread.
    [StructLayout(LayoutKind.Sequential)]
    public class DownloadHandler : IDisposable
    {
        internal IntPtr m_Ptr;

        internal DownloadHandler() {}

        ~DownloadHandler() { InternalDestroy(); }

        public void Dispose()
        {
            InternalDestroy();
            GC.SuppressFinalize(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void InternalCreateString();
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void InternalCreateScript();
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void InternalCreateTexture(bool readable);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void InternalCreateWebStream(string url, uint crc);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void INTERNAL_CALL_InternalCreateWebStream(string url, ref Hash128 hash, uint crc);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void InternalDestroy();

        // Whether the whole body arrived (buffer and texture handlers; a script's handler hears
        // CompleteContent instead).
        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public byte[] data { get { return GetData(); } }
        public string text { get { return GetText(); } }

        protected virtual byte[] GetData() { return null; }
        protected virtual string GetText()
        {
            byte[] bytes = GetData();
            return bytes != null && bytes.Length > 0 ? Encoding.UTF8.GetString(bytes) : "";
        }

        // The next bytes of the body, in order: dataLength of data (the array may be longer).
        // False stops the handler and ends the request with "Unable to write data".
        protected virtual bool ReceiveData(byte[] data, int dataLength) { return true; }
        // The body's announced length, before the bytes that follow it.
        protected virtual void ReceiveContentLength(int contentLength) {}
        // Once after the last byte of a request that succeeded.
        protected virtual void CompleteContent() {}
        protected virtual float GetProgress() { return 0.0f; }
    }

    // Collects the body; its bytes and text may be read while the request runs (what arrived so far).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DownloadHandlerBuffer : DownloadHandler
    {
        public DownloadHandlerBuffer() { InternalCreateString(); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern byte[] InternalGetData();
        [MethodImpl(MethodImplOptions.InternalCall)] extern string InternalGetText();

        protected override byte[] GetData() { return InternalGetData(); }
        protected override string GetText() { return InternalGetText(); }

        // The text of a request's buffer handler.
        public static string GetContent(TolvaWebRequest www)
        {
            DownloadHandlerBuffer handler = www.downloadHandler as DownloadHandlerBuffer;
            if (handler == null)
                throw new InvalidOperationException("The request has no DownloadHandlerBuffer");
            return handler.text;
        }
    }

    // The base of a script's own handler.
    [StructLayout(LayoutKind.Sequential)]
    public abstract class DownloadHandlerScript : DownloadHandler
    {
        public DownloadHandlerScript() { InternalCreateScript(); }

        // The bytes are handed in this array, in pieces of its length.
        public DownloadHandlerScript(byte[] preallocatedBuffer)
        {
            if (preallocatedBuffer == null || preallocatedBuffer.Length < 1)
                throw new ArgumentException("Cannot create a preallocated-buffer DownloadHandlerScript backed by a null or zero-length array");
            InternalCreateScript();
            InternalSetPreallocatedBuffer(preallocatedBuffer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetPreallocatedBuffer(byte[] buffer);
    }

    // Collects a PNG or JPEG file and makes a texture of it once the request is done.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DownloadHandlerTexture : DownloadHandler
    {
        public DownloadHandlerTexture() : this(true) {}
        // A texture that is not readable keeps no pixels in memory once uploaded.
        public DownloadHandlerTexture(bool readable) { InternalCreateTexture(readable); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern Texture2D InternalGetTexture();
        [MethodImpl(MethodImplOptions.InternalCall)] extern byte[] InternalGetData();

        // Null when the bytes are no image; an InvalidOperationException before the handler is done.
        public Texture2D texture { get { return InternalGetTexture(); } }
        protected override byte[] GetData() { return InternalGetData(); }

        public static Texture2D GetContent(TolvaWebRequest www)
        {
            DownloadHandlerTexture handler = www.downloadHandler as DownloadHandlerTexture;
            if (handler == null)
                throw new InvalidOperationException("The request has no DownloadHandlerTexture");
            return handler.texture;
        }
    }

    // Streams an asset bundle into the download cache while it arrives, or takes it from the cache
    // without a transfer when the cache holds its version. The bytes must be the bundle file that
    // the hash names (the hash the bundles' manifest lists for it); a crc other than 0 is checked
    // too. The bundle is made when the script first asks for it, once the request is done.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DownloadHandlerAssetBundle : DownloadHandler
    {
        // Without a version a bundle from the network is not loaded: the request fails.
        public DownloadHandlerAssetBundle(string url, uint crc) { InternalCreateWebStream(url, crc); }
        public DownloadHandlerAssetBundle(string url, Hash128 hash, uint crc) { INTERNAL_CALL_InternalCreateWebStream(url, ref hash, crc); }

        // Null until the request is done, and when the download or the bundle failed (logged).
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static AssetBundle GetContent(TolvaWebRequest www)
        {
            DownloadHandlerAssetBundle handler = www.downloadHandler as DownloadHandlerAssetBundle;
            if (handler == null)
                throw new InvalidOperationException("The request has no DownloadHandlerAssetBundle");
            return handler.assetBundle;
        }
    }
}
