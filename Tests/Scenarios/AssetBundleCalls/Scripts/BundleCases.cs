using System;
using System.Collections;
using System.IO;
using System.Security.Cryptography;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// Bundles the data builder made, loaded from their files and from their bytes, at once and in
// the background; their assets by name and type, their manifest, unloading, a damaged bundle and
// a bundle loaded twice.
public class BundleCases : MonoBehaviour
{
    static string Folder { get { return Application.streamingAssetsPath + "/"; } }

    static string Join(string[] names) { return names == null ? "null" : "[" + string.Join(",", names) + "]"; }

    static string TextOf(TolvaEngine.Object asset)
    {
        TextAsset text = asset as TextAsset;
        return text == null ? "null" : text.text;
    }

    static void Describe(string how, AssetBundle bundle)
    {
        Debug.Log(how + " names " + Join(bundle.GetAllAssetNames()) + " scenes " + Join(bundle.GetAllScenePaths()) +
                  " first " + TextOf(bundle.LoadAsset("assets/notes/first.txt", typeof(TextAsset))) +
                  " by file name " + TextOf(bundle.LoadAsset<TextAsset>("Second")));
    }

    IEnumerator Start()
    {
        AssetBundle notes = AssetBundle.LoadFromFile(Folder + "notes");
        Describe("file", notes);
        Debug.Log("contains " + notes.Contains("ASSETS\\Notes\\First.txt") + " " + notes.Contains("assets/notes/third.txt") +
                  " other type " + (notes.LoadAsset("assets/notes/first.txt", typeof(Texture2D)) == null) +
                  " all " + notes.LoadAllAssets().Length + " all texts " + notes.LoadAllAssets(typeof(TextAsset)).Length +
                  " with sub-assets " + notes.LoadAssetWithSubAssets("Assets/Notes/Second.txt").Length +
                  " main " + (notes.mainAsset == null));
#pragma warning disable 618
        Debug.Log("old calls " + (notes.Load("First", typeof(TextAsset)) == null) + " " + (notes.LoadAsync("First", typeof(TextAsset)) == null) +
                  " " + (notes.LoadAll(typeof(TextAsset)) == null));
#pragma warning restore 618

        Debug.Log("again " + (AssetBundle.LoadFromFile(Folder + "notes") == null));
        Debug.Log("again from memory " + (AssetBundle.LoadFromMemory(File.ReadAllBytes(Folder + "notes")) == null));

        AssetBundleRequest request = notes.LoadAssetAsync<TextAsset>("Assets/Notes/Second.txt");
        yield return request;
        Debug.Log("asset request done " + request.isDone + " asset " + TextOf(request.asset) + " all " + request.allAssets.Length);

        TextAsset first = notes.LoadAsset<TextAsset>("First");
        notes.Unload(false);
        Debug.Log("unloaded bundle " + (notes == null) + " kept asset " + TextOf(first));

        byte[] bytes = File.ReadAllBytes(Folder + "notes");
        AssetBundle fromMemory = AssetBundle.LoadFromMemory(bytes);
        Describe("memory", fromMemory);
        TextAsset second = fromMemory.LoadAsset<TextAsset>("Second");
        fromMemory.Unload(true);
        Debug.Log("unloaded with its objects, asset gone " + (second == null) + " earlier asset kept " + TextOf(first));

        AssetBundleCreateRequest fromFile = AssetBundle.LoadFromFileAsync(Folder + "notes");
        yield return fromFile;
        Debug.Log("file request done " + fromFile.isDone + " progress " + fromFile.progress);
        Describe("file in the background", fromFile.assetBundle);
        fromFile.assetBundle.Unload(true);

        AssetBundleCreateRequest fromBytes = AssetBundle.LoadFromMemoryAsync(bytes);
        yield return fromBytes;
        Describe("memory in the background", fromBytes.assetBundle);
        fromBytes.assetBundle.Unload(true);

        int messages = 0;
        Application.LogCallback count = (condition, stackTrace, type) => ++messages;
        Application.logMessageReceived += count;
        bool nullGivesNull = AssetBundle.LoadFromMemory(null) == null && AssetBundle.LoadFromMemoryAsync(null) == null;
        Application.logMessageReceived -= count;
        Debug.Log("null bytes " + nullGivesNull + " messages " + messages);

        AssetBundle manifestBundle = AssetBundle.LoadFromFile(Folder + "StreamingAssets");
        AssetBundleManifest manifest = manifestBundle.LoadAsset<AssetBundleManifest>("AssetBundleManifest");
        Debug.Log("manifest bundles " + Join(manifest.GetAllAssetBundles()) + " with variant " + Join(manifest.GetAllAssetBundlesWithVariant()));
        Debug.Log("notes direct " + Join(manifest.GetDirectDependencies("notes")) + " all " + Join(manifest.GetAllDependencies("notes")) +
                  " core " + Join(manifest.GetAllDependencies("core")) + " missing " + Join(manifest.GetAllDependencies("missing")));
        string digest = BitConverter.ToString(MD5.Create().ComputeHash(bytes)).Replace("-", "").ToLowerInvariant();
        Debug.Log("notes hash is its file's digest " + (manifest.GetAssetBundleHash("notes").ToString() == digest) +
                  " differs from base " + (manifest.GetAssetBundleHash("base").ToString() != digest));
        Debug.Log("missing hash valid " + manifest.GetAssetBundleHash("missing").isValid);
        manifestBundle.Unload(true);

        AssetBundle levels = AssetBundle.LoadFromFile(Folder + "levels");
        Debug.Log("scene bundle names " + Join(levels.GetAllAssetNames()) + " scenes " + Join(levels.GetAllScenePaths()));
        yield return SceneManager.LoadSceneAsync("Extra", LoadSceneMode.Additive);
        GameObject fromBundle = GameObject.Find("From The Bundle");
        Debug.Log("scene from the bundle has its object " + (fromBundle != null) + " at " + (fromBundle == null ? "" : fromBundle.transform.position.x + " " + fromBundle.transform.position.y + " " + fromBundle.transform.position.z));

        Debug.Log("damaged " + (AssetBundle.LoadFromFile(Folder + "broken") == null));
        AssetBundleCreateRequest damaged = AssetBundle.LoadFromFileAsync(Folder + "broken");
        yield return damaged;
        Debug.Log("damaged in the background done " + damaged.isDone + " bundle " + (damaged.assetBundle == null));
        Debug.Log("missing file " + (AssetBundle.LoadFromFile(Folder + "nothing") == null));
        Application.Quit();
    }
}
