using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace TolvaEngine
{
    // A download of a URL: http and https, and local files through "file://" URLs. The transfer
    // runs on its own thread; read isDone (or yield the download: the coroutine goes on once it
    // is done) before the data. Header names are tokens and values printable ASCII text without
    // line breaks: another request is refused and its error says why.
    // Dispose it when done; the finaliser lets it go otherwise.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : CustomYieldInstruction, IDisposable
    {
        internal IntPtr m_Ptr;

        public override bool keepWaiting { get { return !isDone; } }

        public WWW(string url) { InitWWW(url, null, null); }
        public WWW(string url, byte[] postData) { InitWWW(url, postData, null); }
        public WWW(string url, byte[] postData, Dictionary<string, string> headers) { InitWWW(url, postData, FlattenedHeaders(headers)); }

        WWW(string url, Hash128 hash, uint crc) { INTERNAL_CALL_WWW(url, ref hash, crc); }

        // The bundle of the URL's version from the download cache, or downloaded (and then cached)
        // when its bytes match the version hash, the one the bundles' manifest gives for it.
        public static WWW LoadFromCacheOrDownload(string url, Hash128 hash) { return new WWW(url, hash, 0); }
        public static WWW LoadFromCacheOrDownload(string url, Hash128 hash, uint crc) { return new WWW(url, hash, crc); }

        ~WWW() { DestroyWWW(false); }

        // Stops a transfer still running and lets the download go.
        public void Dispose()
        {
            DestroyWWW(true);
            GC.SuppressFinalize(this);
        }

        static string[] FlattenedHeaders(Dictionary<string, string> headers)
        {
            if (headers == null)
                return null;
            string[] pairs = new string[headers.Count * 2];
            int i = 0;
            foreach (KeyValuePair<string, string> header in headers)
            {
                pairs[i++] = header.Key;
                pairs[i++] = header.Value;
            }
            return pairs;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void DestroyWWW(bool cancel);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWWW(string url, byte[] postData, string[] iHeaders);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_CALL_WWW(string url, ref Hash128 hash, uint crc);

        // Whether a cross-domain policy is asked for; never on this player.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool enforceWebSecurityRestrictions();

        // The response's header lines as they came.
        public extern string responseHeadersString { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The response's headers by upper-cased name; the status line under "STATUS".
        public Dictionary<string, string> responseHeaders
        {
            get
            {
                Dictionary<string, string> headers = new Dictionary<string, string>();
                foreach (string line in responseHeadersString.Split(new[] { "\r\n", "\n" }, StringSplitOptions.RemoveEmptyEntries))
                {
                    int colon = line.IndexOf(':');
                    if (colon < 0)
                        headers["STATUS"] = line;
                    else
                        headers[line.Substring(0, colon).Trim().ToUpperInvariant()] = line.Substring(colon + 1).Trim();
                }
                return headers;
            }
        }

        // The data; empty until the download has ended (a local file's are awaited).
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public string text
        {
            get
            {
                byte[] data = bytes;
                return data == null ? null : Encoding.UTF8.GetString(data);
            }
        }
        public extern int size { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Null while there is no error.
        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A new texture holding the downloaded PNG or JPEG image.
        public Texture2D texture { get { return GetTexture(false); } }
        public Texture2D textureNonReadable { get { return GetTexture(true); } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern Texture2D GetTexture(bool markNonReadable);
        // Loads the downloaded image into an existing texture.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void LoadImageIntoTexture(Texture2D tex);

        // A new clip playing the downloaded sound, of the type the URL's extension names unless one
        // is given; it plays once the download is complete. Null, with the reason logged, for a
        // type that cannot be told or streamed, and without an audio module.
        public AudioClip audioClip { get { return GetAudioClip(true); } }
        public AudioClip GetAudioClip(bool threeD) { return GetAudioClip(threeD, false); }
        public AudioClip GetAudioClip(bool threeD, bool stream) { return GetAudioClip(threeD, stream, AudioType.UNKNOWN); }
        public AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType) { return GetAudioClip(threeD, stream, (int)audioType); }
        public AudioClip GetAudioClip(bool threeD, bool stream, int audioType) { return GetAudioClipInternal(threeD, stream, audioType) as AudioClip; }
        [MethodImpl(MethodImplOptions.InternalCall)] extern Object GetAudioClipInternal(bool threeD, bool stream, int audioType);
        // A movie texture playing the download, which plays only a movie; null without an audio module.
        public MovieTexture movie { get { return GetMovieInternal() as MovieTexture; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern Object GetMovieInternal();

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The text at a URL, read at once: a local file's; empty for a network URL.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetURL(string url);
        public extern float progress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float uploadProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The bytes received so far, while they arrive.
        public extern int bytesDownloaded { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Estimated seconds until the download ends, at its average rate so far: 0 once done,
        // positive infinity until the server has said how much comes and the first bytes are in.
        public extern double eta { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string url { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The bundle in the download: a local file's, or a cached download's.
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ThreadPriority threadPriority { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
