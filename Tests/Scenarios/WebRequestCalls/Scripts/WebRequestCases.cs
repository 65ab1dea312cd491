using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using TolvaEngine;
using TolvaEngine.Experimental.Networking;

// A script's handler that logs what reaches it, in pieces of its four-byte buffer.
public class LoggingHandler : DownloadHandlerScript
{
    public LoggingHandler() : base(new byte[4]) {}

    protected override bool ReceiveData(byte[] data, int dataLength)
    {
        Debug.Log("script handler data " + dataLength + " [" + Encoding.ASCII.GetString(data, 0, dataLength) + "] array " + data.Length);
        return true;
    }
    protected override void ReceiveContentLength(int contentLength) { Debug.Log("script handler length " + contentLength); }
    protected override void CompleteContent() { Debug.Log("script handler complete"); }
}

// Requests to the HTTP and HTTPS servers around the player: bodies, codes and headers both ways,
// uploads by POST and PUT, redirects, refusals, a texture and a script's own handler.
public class WebRequestCases : MonoBehaviour
{
    static string Show(string text) { return text == null ? "null" : text; }

    static string Outcome(TolvaWebRequest request)
    {
        return "code " + request.responseCode + " isError " + request.isError + " error " + Show(request.error);
    }

    static void Refusal(string what, Action action)
    {
        try
        {
            action();
            Debug.Log(what + ": accepted");
        }
        catch (Exception e)
        {
            Debug.Log(what + ": " + e.GetType().Name + " [" + e.Message + "]");
        }
    }

    IEnumerator Start()
    {
        string http = Environment.GetEnvironmentVariable("WEBREQUEST_HTTP_URL");
        string https = Environment.GetEnvironmentVariable("WEBREQUEST_HTTPS_URL");

        // A new request, and what may not be set on one.
        using (TolvaWebRequest fresh = new TolvaWebRequest(http + "/hello"))
        {
            Debug.Log("new: method " + fresh.method + " limit " + fresh.redirectLimit + " chunked " + fresh.chunkedTransfer +
                      " continue " + fresh.useHttpContinue + " code " + fresh.responseCode + " progress " + fresh.downloadProgress +
                      " modifiable " + fresh.isModifiable + " handler null " + (fresh.downloadHandler == null));
            Refusal("Content-Length header", () => fresh.SetRequestHeader("Content-Length", "5"));
            Refusal("tab in a value", () => fresh.SetRequestHeader("X-Note", "a\tb"));
            Refusal("space in a name", () => fresh.SetRequestHeader("X Note", "1"));
            Refusal("quoted parentheses", () => fresh.SetRequestHeader("X-Note", "\"(fine)\""));
            Refusal("redirect limit 129", () => fresh.redirectLimit = 129);
            Refusal("redirect limit 128", () => fresh.redirectLimit = 128);
            Debug.Log("header kept " + fresh.GetRequestHeader("x-note") + " absent " + Show(fresh.GetRequestHeader("X-Other")));
        }

        // GET over both schemes.
        foreach (string server in new[] { http, https })
        {
            using (TolvaWebRequest get = TolvaWebRequest.Get(server + "/hello"))
            {
                yield return get.Send();
                Debug.Log("get " + Outcome(get) + " text [" + get.downloadHandler.text + "] served by " + get.GetResponseHeader("x-served-by") +
                          " done " + get.isDone + " downloaded " + get.downloadedBytes + " progress " + get.downloadProgress);
            }
        }

        // Headers the game sets go out with the engine's own; sent requests refuse changes.
        using (TolvaWebRequest echo = TolvaWebRequest.Get(https + "/echo"))
        {
            echo.SetRequestHeader("X-Game", "demo");
            AsyncOperation sending = echo.Send();
            Refusal("url after sending", () => echo.url = http + "/elsewhere");
            Refusal("header after sending", () => echo.SetRequestHeader("X-Late", "1"));
            Refusal("second send", () => echo.Send());
            yield return sending;
            Debug.Log("echo " + Outcome(echo) + " [" + echo.downloadHandler.text + "]");
            Dictionary<string, string> headers = echo.GetResponseHeaders();
            Debug.Log("response headers " + headers.Count + " length " + headers["content-length"]);
        }

        // Bodies by POST and PUT, over both schemes.
        using (TolvaWebRequest post = TolvaWebRequest.Post(http + "/echo", "a=1&b=two"))
        {
            yield return post.Send();
            Debug.Log("post " + Outcome(post) + " [" + post.downloadHandler.text + "] uploaded " + post.uploadedBytes + " progress " + post.uploadProgress);
        }
        using (TolvaWebRequest put = TolvaWebRequest.Put(https + "/echo", "put over tls"))
        {
            yield return put.Send();
            Debug.Log("put " + Outcome(put) + " [" + put.downloadHandler.text + "]");
        }
        using (TolvaWebRequest raw = new TolvaWebRequest(http + "/echo", "POST", new DownloadHandlerBuffer(), new UploadHandlerRaw(new byte[] { 104, 105 })))
        {
            raw.chunkedTransfer = false;
            yield return raw.Send();
            Debug.Log("raw post " + Outcome(raw) + " [" + raw.downloadHandler.text + "]");
        }

        // Redirects: followed to the limit, a 303 with GET, refused without Location or to a file.
        foreach (int hops in new[] { 32, 33 })
        {
            using (TolvaWebRequest hop = TolvaWebRequest.Get(http + "/hops/" + hops))
            {
                yield return hop.Send();
                Debug.Log(hops + " hops " + Outcome(hop) + " [" + hop.downloadHandler.text + "]");
            }
        }
        using (TolvaWebRequest seeOther = TolvaWebRequest.Post(http + "/see-other", "form"))
        {
            yield return seeOther.Send();
            Debug.Log("see other " + Outcome(seeOther) + " [" + seeOther.downloadHandler.text + "]");
        }
        foreach (string path in new[] { "/no-location", "/to-file", "/missing" })
        {
            using (TolvaWebRequest refused = TolvaWebRequest.Get(http + path))
            {
                yield return refused.Send();
                Debug.Log(path + " " + Outcome(refused) + " [" + refused.downloadHandler.text + "]");
            }
        }

        // Aborted while the server takes its time.
        using (TolvaWebRequest slow = TolvaWebRequest.Get(http + "/slow"))
        {
            AsyncOperation sending = slow.Send();
            yield return null;
            slow.Abort();
            yield return sending;
            Debug.Log("aborted " + Outcome(slow));
        }

        // A texture: stored by PUT, fetched through a texture handler, its pixels as sent.
        Color32[] colors = { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255), new Color32(0, 0, 255, 255), new Color32(10, 20, 30, 128) };
        Texture2D source = new Texture2D(2, 2, 4, false);
        source.SetPixels32(colors);
        source.Apply();
        using (TolvaWebRequest store = TolvaWebRequest.Put(http + "/store/image", source.EncodeToPNG()))
        {
            yield return store.Send();
            Debug.Log("store " + Outcome(store) + " [" + store.downloadHandler.text.StartsWith("stored ") + "]");
        }
        using (TolvaWebRequest image = TolvaWebRequest.GetTexture(https + "/stored/image"))
        {
            Refusal("texture before done", () => { Texture2D early = DownloadHandlerTexture.GetContent(image); });
            yield return image.Send();
            Texture2D texture = DownloadHandlerTexture.GetContent(image);
            Color32[] got = texture.GetPixels32();
            bool same = got.Length == colors.Length;
            for (int i = 0; same && i < got.Length; ++i)
                same = got[i].r == colors[i].r && got[i].g == colors[i].g && got[i].b == colors[i].b && got[i].a == colors[i].a;
            Debug.Log("texture " + Outcome(image) + " " + texture.width + "x" + texture.height + " pixels as sent " + same +
                      " type " + image.GetResponseHeader("Content-Type"));
        }

        // A script's own handler.
        using (TolvaWebRequest scripted = new TolvaWebRequest(http + "/digits", "GET", new LoggingHandler(), null))
        {
            yield return scripted.Send();
            Debug.Log("scripted " + Outcome(scripted));
        }

        // A disposed handler is gone for the request too.
        TolvaWebRequest holder = TolvaWebRequest.Get(http + "/hello");
        holder.downloadHandler.Dispose();
        Refusal("disposed handler", () => { DownloadHandler gone = holder.downloadHandler; });
        holder.Dispose();
        holder.Dispose();
        Refusal("disposed request", () => { bool done = holder.isDone; });
        Debug.Log("done");
        Application.Quit();
    }
}
