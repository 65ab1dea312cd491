using System.Collections;
using TolvaEngine;
using TolvaEngine.Experimental.Networking;

// A bundle downloaded by a web request from a server of the game's own on the loopback
// interface, with the hash the bundles' manifest lists for it: the first request streams it into
// the download cache, the second takes it from there without asking the server. Bytes that are
// not the version the hash names, and a request without a version, give no bundle.
public class WebRequestBundles : MonoBehaviour
{
    LocalServer m_Server;

    IEnumerator Start()
    {
        m_Server = new LocalServer(Application.streamingAssetsPath);
        AssetBundle manifestBundle = AssetBundle.LoadFromFile(Application.streamingAssetsPath + "/StreamingAssets");
        Hash128 hash = manifestBundle.LoadAsset<AssetBundleManifest>("AssetBundleManifest").GetAssetBundleHash("tips");
        manifestBundle.Unload(true);
        string url = m_Server.Url + "/file/tips";
        Debug.Log("cached before " + Caching.IsVersionCached(url, hash));

        yield return Fetch("first", TolvaWebRequest.GetAssetBundle(url, hash));
        Debug.Log("cached after " + Caching.IsVersionCached(url, hash));
        yield return Fetch("again", TolvaWebRequest.GetAssetBundle(url, hash));

        Hash128 other = Hash128.Parse("00112233445566778899aabbccddeeff");
        yield return Fetch("other version", TolvaWebRequest.GetAssetBundle(url, other));
        Debug.Log("other version cached " + Caching.IsVersionCached(url, other));
        TolvaWebRequest plain = new TolvaWebRequest(url, "GET", new DownloadHandlerAssetBundle(url, 0), null);
        yield return Fetch("no version", plain);
        Debug.Log("server asked " + m_Server.Requests("/file/tips") + " times");
        Application.Quit();
    }

    IEnumerator Fetch(string name, TolvaWebRequest request)
    {
        using (request)
        {
            yield return request.Send();
            AssetBundle bundle = DownloadHandlerAssetBundle.GetContent(request);
            string tip = bundle != null ? bundle.LoadAsset<TextAsset>("Daily").text : "none";
            Debug.Log(name + ": code " + request.responseCode + " error " + (request.isError ? request.error : "none") +
                      " progress " + request.downloadProgress + " tip " + tip + " server asked " + m_Server.Requests("/file/tips"));
            if (bundle != null)
                bundle.Unload(true);
        }
    }
}
