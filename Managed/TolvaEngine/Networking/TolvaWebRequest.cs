using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace TolvaEngine.Experimental.Networking
{
    // An HTTP or HTTPS request: set it up, Send it, and yield the returned operation from a
    // coroutine (or poll isDone). The engine follows redirects (at most redirectLimit), keeps the
    // answer's status and headers, and streams the body into the download handler:
    //
    //     using (TolvaWebRequest www = TolvaWebRequest.Get(url))
    //     {
    //         yield return www.Send();
    //         if (!www.isError) Debug.Log(www.responseCode + " " + www.downloadHandler.text);
    //     }
    //
    // Once sent, a request can no longer be changed: its setters throw InvalidOperationException.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TolvaWebRequest : IDisposable
    {
        internal IntPtr m_Ptr;

        public const string kHttpVerbGET = "GET";
        public const string kHttpVerbHEAD = "HEAD";
        public const string kHttpVerbPOST = "POST";
        public const string kHttpVerbPUT = "PUT";
        public const string kHttpVerbCREATE = "CREATE";
        public const string kHttpVerbDELETE = "DELETE";

        public TolvaWebRequest() { InternalCreate(); }
        public TolvaWebRequest(string url) : this() { this.url = url; }
        public TolvaWebRequest(string url, string method) : this(url) { this.method = method; }
        public TolvaWebRequest(string url, string method, DownloadHandler downloadHandler, UploadHandler uploadHandler) : this(url, method)
        {
            this.downloadHandler = downloadHandler;
            this.uploadHandler = uploadHandler;
        }

        ~TolvaWebRequest() { InternalDestroy(); }

        // Aborts a request still running and lets it go.
        public void Dispose()
        {
            InternalDestroy();
            GC.SuppressFinalize(this);
        }

        public static TolvaWebRequest Get(string uri) { return new TolvaWebRequest(uri, kHttpVerbGET, new DownloadHandlerBuffer(), null); }
        public static TolvaWebRequest Delete(string uri) { return new TolvaWebRequest(uri, kHttpVerbDELETE); }
        public static TolvaWebRequest Head(string uri) { return new TolvaWebRequest(uri, kHttpVerbHEAD); }
        public static TolvaWebRequest GetTexture(string uri) { return GetTexture(uri, false); }
        public static TolvaWebRequest GetTexture(string uri, bool nonReadable)
        {
            return new TolvaWebRequest(uri, kHttpVerbGET, new DownloadHandlerTexture(!nonReadable), null);
        }
        // An asset bundle of the version the hash names, from the download cache or downloaded into it.
        public static TolvaWebRequest GetAssetBundle(string uri, Hash128 hash, uint crc)
        {
            return new TolvaWebRequest(uri, kHttpVerbGET, new DownloadHandlerAssetBundle(uri, hash, crc), null);
        }
        public static TolvaWebRequest GetAssetBundle(string uri, Hash128 hash) { return GetAssetBundle(uri, hash, 0); }
        public static TolvaWebRequest Put(string uri, byte[] bodyData)
        {
            return new TolvaWebRequest(uri, kHttpVerbPUT, new DownloadHandlerBuffer(), new UploadHandlerRaw(bodyData));
        }
        public static TolvaWebRequest Put(string uri, string bodyData) { return Put(uri, Encoding.UTF8.GetBytes(bodyData)); }
        // The text goes as a form ("application/x-www-form-urlencoded"), as it is.
        public static TolvaWebRequest Post(string uri, string postData)
        {
            UploadHandlerRaw upload = new UploadHandlerRaw(string.IsNullOrEmpty(postData) ? null : Encoding.UTF8.GetBytes(postData));
            upload.contentType = "application/x-www-form-urlencoded";
            return new TolvaWebRequest(uri, kHttpVerbPOST, new DownloadHandlerBuffer(), upload);
        }
        // The fields go as a form, each name and value escaped.
        public static TolvaWebRequest Post(string uri, Dictionary<string, string> formFields)
        {
            StringBuilder form = new StringBuilder();
            foreach (KeyValuePair<string, string> field in formFields)
            {
                if (form.Length > 0)
                    form.Append('&');
                form.Append(Uri.EscapeDataString(field.Key)).Append('=').Append(Uri.EscapeDataString(field.Value ?? ""));
            }
            return Post(uri, form.ToString());
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalCreate();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalDestroy();
        [MethodImpl(MethodImplOptions.InternalCall)] extern AsyncOperation InternalBegin();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalAbort();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetMethod(int methodType);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetCustomMethod(string customMethodName);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int InternalGetMethod();
        [MethodImpl(MethodImplOptions.InternalCall)] extern string InternalGetCustomMethod();
        [MethodImpl(MethodImplOptions.InternalCall)] extern int InternalGetError();
        [MethodImpl(MethodImplOptions.InternalCall)] extern string InternalGetUrl();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetUrl(string url);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetRequestHeader(string name, string value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern string[] InternalGetResponseHeaderKeys();

        // Starts the request; the operation completes when the request is done.
        public AsyncOperation Send() { return InternalBegin(); }
        // Stops a running request: it ends with the error "Request aborted".
        public void Abort() { InternalAbort(); }

        // "GET", "POST", "PUT", "HEAD" or any other verb the server takes.
        public string method
        {
            get
            {
                switch (InternalGetMethod())
                {
                    case 0: return kHttpVerbGET;
                    case 1: return kHttpVerbPOST;
                    case 2: return kHttpVerbPUT;
                    case 3: return kHttpVerbHEAD;
                    default: return InternalGetCustomMethod();
                }
            }
            set
            {
                if (string.IsNullOrEmpty(value))
                    throw new ArgumentException("Cannot set a TolvaWebRequest's method to an empty or null string");
                switch (value.ToUpperInvariant())
                {
                    case kHttpVerbGET: InternalSetMethod(0); break;
                    case kHttpVerbPOST: InternalSetMethod(1); break;
                    case kHttpVerbPUT: InternalSetMethod(2); break;
                    case kHttpVerbHEAD: InternalSetMethod(3); break;
                    default: InternalSetCustomMethod(value.ToUpperInvariant()); break;
                }
            }
        }

        public string url
        {
            get { return InternalGetUrl(); }
            set
            {
                if (string.IsNullOrEmpty(value))
                    throw new ArgumentException("Cannot set a TolvaWebRequest's URL to an empty or null string");
                InternalSetUrl(value);
            }
        }

        // The message of the request's error; null while there is none.
        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool useHttpContinue { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // -1 until done, 0 when no answer came, else the last answer's status code.
        public extern long responseCode { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // -1 before sending, else 0 to 1.
        public extern float uploadProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isModifiable { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Whether the request failed (no answer, a refused redirect, aborted); an HTTP error status
        // is an answer: see responseCode.
        public extern bool isError { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float downloadProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ulong uploadedBytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ulong downloadedBytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // At most 128; 0 follows any number of redirects; 32 at first.
        public extern int redirectLimit { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool chunkedTransfer { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Null when the request carries no such header.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string GetRequestHeader(string name);
        // A header the engine sets itself, or a name or value that is not allowed in HTTP, throws
        // InvalidOperationException.
        public void SetRequestHeader(string name, string value)
        {
            if (string.IsNullOrEmpty(name))
                throw new ArgumentException("Cannot set a Request Header with a null or empty name");
            if (value == null)
                throw new ArgumentException("Cannot set a Request header with a null");
            InternalSetRequestHeader(name, value);
        }
        // Of the last answer; null when it has no such header.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string GetResponseHeader(string name);
        // The last answer's headers by name (letter case ignored); null before the request is done.
        public Dictionary<string, string> GetResponseHeaders()
        {
            string[] names = InternalGetResponseHeaderKeys();
            if (names == null)
                return null;
            Dictionary<string, string> headers = new Dictionary<string, string>(names.Length, StringComparer.OrdinalIgnoreCase);
            foreach (string name in names)
                headers[name] = GetResponseHeader(name);
            return headers;
        }

        // The request keeps its handlers alive while it holds them. Reading one that was disposed
        // throws NullReferenceException.
        public extern UploadHandler uploadHandler { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern DownloadHandler downloadHandler { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
