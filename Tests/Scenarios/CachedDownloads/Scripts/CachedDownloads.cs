using System.Collections;
using System.IO;
using System.Text;
using TolvaEngine;

// A text, an image and a bundle from a server of the game's own on the loopback interface; the
// bundle through the download cache, which a second run of the game loads it from without
// asking the server. The first run leaves the server's port for the second, so that the bundle's
// URL is the same.
public class CachedDownloads : MonoBehaviour
{
    IEnumerator Start()
    {
        string portFile = Application.persistentDataPath + "/server-port.txt";
        bool again = File.Exists(portFile);
        LocalServer server = again ? new LocalServer(Application.streamingAssetsPath, int.Parse(File.ReadAllText(portFile)))
                                   : LocalServer.OnSteadyPort(Application.streamingAssetsPath);
        if (!again)
            File.WriteAllText(portFile, server.Port.ToString());
        Debug.Log(again ? "run: again" : "run: first");

        server.Provide("/banner.txt", Encoding.UTF8.GetBytes("Welcome to the kiosk"));
        Texture2D source = new Texture2D(3, 2);
        source.SetPixel(2, 1, new Color(0, 0, 1, 1));
        source.SetPixel(0, 0, new Color(1, 1, 0, 1));
        source.Apply();
        server.Provide("/tile.png", source.EncodeToPNG());

        WWW text = new WWW(server.Url + "/banner.txt");
        yield return text;
        Debug.Log("text [" + text.text + "] error null " + (text.error == null));

        WWW image = new WWW(server.Url + "/tile.png");
        yield return image;
        Texture2D tile = image.texture;
        Debug.Log("image " + tile.width + "x" + tile.height + " corner " + tile.GetPixel(0, 0) + " far " + tile.GetPixel(2, 1));

        AssetBundle manifestBundle = AssetBundle.LoadFromFile(Application.streamingAssetsPath + "/StreamingAssets");
        Hash128 hash = manifestBundle.LoadAsset<AssetBundleManifest>("AssetBundleManifest").GetAssetBundleHash("notes");
        manifestBundle.Unload(true);
        // The query is the kind of thing a log must not show.
        string bundleUrl = server.Url + "/file/notes?session=kiosk-secret";
        Debug.Log("cached before " + Caching.IsVersionCached(bundleUrl, hash));
        WWW bundle = WWW.LoadFromCacheOrDownload(bundleUrl, hash);
        yield return bundle;
        AssetBundle notes = bundle.assetBundle;
        Debug.Log("bundle " + notes.LoadAsset<TextAsset>("First").text + " error null " + (bundle.error == null));
        Debug.Log("bundle requests " + server.Requests("/file/notes") + " text requests " + server.Requests("/banner.txt") +
                  " cached after " + Caching.IsVersionCached(bundleUrl, hash));
        notes.Unload(true);
        bundle.Dispose();

        // Caches that other games left beside this one's, and what an interrupted store left in
        // this cache's temporary folder: the next start deletes the expired cache and the
        // leftover, and keeps the cache that has not expired.
        string root = System.Environment.GetEnvironmentVariable("XDG_DATA_HOME") + "/Tolva/Caches";
        if (!again)
        {
            Directory.CreateDirectory(root + "/OtherKiosk/item");
            File.WriteAllText(root + "/OtherKiosk/__info", "1000\n1\n0\n");
            File.WriteAllText(root + "/OtherKiosk/item/__data", "old bundle");
            Directory.CreateDirectory(root + "/NewerKiosk");
            File.WriteAllText(root + "/NewerKiosk/__info", "4102444800\n1\n0\n");
            Directory.CreateDirectory(root + "/Shared/Temp/leftover");
            File.WriteAllText(root + "/Shared/Temp/leftover/__data", "half a bundle");
        }
        StringBuilder caches = new StringBuilder("caches");
        foreach (CacheIndex index in Caching.index)
            caches.Append(" " + index.name + (index.name == "Shared" ? "" : " " + index.bytesUsed + " " + index.expires));
        Debug.Log(caches.ToString());
        Debug.Log("leftover " + Directory.Exists(root + "/Shared/Temp/leftover") + " expired cache " + Directory.Exists(root + "/OtherKiosk"));
        Application.Quit();
    }
}
