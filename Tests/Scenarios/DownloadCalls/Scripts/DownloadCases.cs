using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Text;
using System.Threading;
using TolvaEngine;

// Downloads of local files and from a server on the loopback interface: their data, text,
// headers both ways, errors, refused requests, images, and bundles, which load from the network
// only through a cached download whose hash the manifest gives.
public class DownloadCases : MonoBehaviour
{
    static string Flat(string text) { return text == null ? "null" : text.Replace("\n", "|"); }

    static string Describe(Color c) { return c.r + " " + c.g + " " + c.b + " " + c.a; }

    static bool Holds(string text, string line) { return Array.IndexOf(text.Split('\n'), line) >= 0; }

    static void DisposeAndRead(WWW download)
    {
        download.Dispose();
        try { Debug.Log("disposed read " + download.text); }
        catch (NullReferenceException e) { Debug.Log("disposed read: " + e.GetType().Name + " [" + e.Message + "]"); }
        try { Debug.Log("disposed isDone " + download.isDone); }
        catch (NullReferenceException e) { Debug.Log("disposed isDone: " + e.GetType().Name + " [" + e.Message + "]"); }
        download.Dispose();
        Debug.Log("disposed twice: no harm");
    }

    IEnumerator Start()
    {
        string folder = Application.persistentDataPath + "/downloads";
        Directory.CreateDirectory(folder);
        File.WriteAllText(folder + "/note.txt", "first line\nsecond line");
        LocalServer server = new LocalServer(Application.streamingAssetsPath);

        // A local file.
        string noteUrl = "file://" + folder + "/note.txt";
        WWW note = new WWW(noteUrl);
        while (!note.isDone) yield return null;
        Debug.Log("file text [" + Flat(note.text) + "] bytes " + note.bytes.Length + " size " + note.size + " downloaded " + note.bytesDownloaded +
                  " error null " + (note.error == null) + " progress " + note.progress + " url " + (note.url == noteUrl));
        Debug.Log("read at once [" + Flat(WWW.GetURL(noteUrl)) + "]");
        DisposeAndRead(note);

        WWW missing = new WWW("file://" + folder + "/absent.txt");
        while (!missing.isDone) yield return null;
        Debug.Log("missing file error " + missing.error);
        Debug.Log("missing file size " + missing.size + " bytes " + missing.bytes.Length);

        // Requests refused before anything is sent.
        WWW lineBreakValue = new WWW(server.Url + "/echo", null, new Dictionary<string, string> { { "X-Note", "a\r\nX-Injected: 1" } });
        Debug.Log("line break in a value: done " + lineBreakValue.isDone + " error " + lineBreakValue.error);
        WWW lineBreakName = new WWW(server.Url + "/echo", null, new Dictionary<string, string> { { "X-Bad\nName", "v" } });
        Debug.Log("line break in a name: " + lineBreakName.error);
        Debug.Log("other scheme: " + new WWW("ftp://127.0.0.1/x").error);
        Debug.Log("empty post: " + new WWW(server.Url + "/post", new byte[0]).error);

        // Headers sent and received.
        WWW echo = new WWW(server.Url + "/echo", null, new Dictionary<string, string> { { "X-Game", "Downloads" } });
        while (!echo.isDone) yield return null;
        Debug.Log("sent engine version " + Holds(echo.text, "X-Tolva-Version: " + Application.tolvaVersion) + " game header " + Holds(echo.text, "X-Game: Downloads"));
        Debug.Log("received " + echo.responseHeaders["X-SERVED-BY"] + " status " + echo.responseHeaders["STATUS"] + " error null " + (echo.error == null));
        int priority = (int)echo.threadPriority;
        echo.threadPriority = (TolvaEngine.ThreadPriority)7;
        Debug.Log("thread priority " + priority + " then " + (int)echo.threadPriority + " security restrictions " + WWW.enforceWebSecurityRestrictions() +
                  " clip without an audio module " + (echo.GetAudioClip(false, false, 0) == null) + " movie " + (echo.movie == null));

        // The header pairs as the engine reads them: a later pair replaces an earlier one, an odd
        // last name is dropped.
        WWW pairs = (WWW)FormatterServices.GetUninitializedObject(typeof(WWW));
        typeof(WWW).GetMethod("InitWWW", BindingFlags.NonPublic | BindingFlags.Instance)
                   .Invoke(pairs, new object[] { server.Url + "/echo", null, new string[] { "A", "1", "A", "2", "B" } });
        while (!pairs.isDone) yield return null;
        Debug.Log("pairs: A is 2 " + Holds(pairs.text, "A: 2") + " A is 1 " + Holds(pairs.text, "A: 1") + " B sent " + pairs.text.Contains("B:"));
        pairs.Dispose();

        WWW post = new WWW(server.Url + "/post", Encoding.UTF8.GetBytes("hello server"));
        while (!post.isDone) yield return null;
        Debug.Log("post answer [" + post.text + "] upload " + post.uploadProgress);

        WWW notFound = new WWW(server.Url + "/nothing");
        while (!notFound.isDone) yield return null;
        Debug.Log("not found error " + notFound.error.Replace("\r", "\\r") + " body [" + notFound.text + "]");

        Debug.Log("read at once over the network [" + WWW.GetURL(server.Url + "/slow") + "]");

        // Images.
        Texture2D source = new Texture2D(4, 2);
        Color red;
        red.r = 1; red.g = 0; red.b = 0; red.a = 1;
        source.SetPixel(1, 0, red);
        source.Apply();
        File.WriteAllBytes(folder + "/image.png", source.EncodeToPNG());
        WWW image = new WWW("file://" + folder + "/image.png");
        while (!image.isDone) yield return null;
        Texture2D texture = image.texture;
        Debug.Log("texture " + texture.width + "x" + texture.height + " pixel " + Describe(texture.GetPixel(1, 0)));
        Texture2D into = new Texture2D(1, 1);
        image.LoadImageIntoTexture(into);
        Debug.Log("loaded into a texture " + into.width + "x" + into.height + " pixel " + Describe(into.GetPixel(1, 0)));
        WWW notImage = new WWW(noteUrl);
        while (!notImage.isDone) yield return null;
        Texture2D questionMark = notImage.texture;
        Debug.Log("not an image " + questionMark.width + "x" + questionMark.height);

        // Bundles.
        WWW localBundle = new WWW("file://" + Application.streamingAssetsPath + "/notes");
        while (!localBundle.isDone) yield return null;
        AssetBundle local = localBundle.assetBundle;
        Debug.Log("local bundle " + local.LoadAsset<TextAsset>("First").text);
        local.Unload(true);

        string bundleUrl = server.Url + "/file/notes";
        WWW plain = new WWW(bundleUrl);
        while (!plain.isDone) yield return null;
        Debug.Log("network bundle without a hash " + (plain.assetBundle == null));

        AssetBundle manifestBundle = AssetBundle.LoadFromFile(Application.streamingAssetsPath + "/StreamingAssets");
        Hash128 hash = manifestBundle.LoadAsset<AssetBundleManifest>("AssetBundleManifest").GetAssetBundleHash("notes");
        manifestBundle.Unload(true);
        Hash128 wrongHash = Hash128.Parse("00112233445566778899aabbccddeeff");
        WWW wrong = WWW.LoadFromCacheOrDownload(bundleUrl, wrongHash);
        while (!wrong.isDone) yield return null;
        Debug.Log("wrong hash: bundle " + (wrong.assetBundle == null) + " cached " + Caching.IsVersionCached(bundleUrl, wrongHash));

        WWW right = WWW.LoadFromCacheOrDownload(bundleUrl, hash);
        while (!right.isDone) yield return null;
        AssetBundle downloaded = right.assetBundle;
        Debug.Log("manifest hash: bundle " + downloaded.LoadAsset<TextAsset>("First").text + " cached " + Caching.IsVersionCached(bundleUrl, hash));
        Debug.Log("cached download's bytes " + (right.bytes == null));
        downloaded.Unload(true);
        right.Dispose();

        // With the server no longer handing out the file, the cache alone answers.
        server.ServesFiles = false;
        WWW again = WWW.LoadFromCacheOrDownload(bundleUrl, hash);
        while (!again.isDone) yield return null;
        AssetBundle fromCache = again.assetBundle;
        Debug.Log("from the cache " + fromCache.LoadAsset<TextAsset>("First").text);
        fromCache.Unload(true);
        again.Dispose();
        // Asked for at once, the bundle is waited for.
        fromCache = WWW.LoadFromCacheOrDownload(bundleUrl, hash).assetBundle;
        Debug.Log("from the cache at once " + fromCache.LoadAsset<TextAsset>("First").text);
        // Quitting with a bundle from the cache still loaded.
        Application.Quit();
    }
}
