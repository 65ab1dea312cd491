using System;
using System.Collections;
using TolvaEngine;

// Resources by path and type, built-in resources, the refusals of the calls, unloading, a text
// asset's text and bytes, and asynchronous operations as a script follows them.
public class ResourceCases : MonoBehaviour
{
    public TextAsset note;

    static string Try(Func<object> call)
    {
        try
        {
            object result = call();
            return "gives " + (result == null ? "null" : result.ToString());
        }
        catch (Exception e)
        {
            return e.GetType().Name + " [" + e.Message + "]";
        }
    }

    IEnumerator Start()
    {
        Debug.Log("text [" + note.text.Replace("\n", "|") + "] bytes " + note.bytes.Length + " last " + note.bytes[note.bytes.Length - 1]);

        Debug.Log("load missing " + Try(() => Resources.Load("Textures\\Nothing")) + " without type " + Try(() => Resources.Load("x", null)));
        Debug.Log("load all null path " + Try(() => Resources.LoadAll(null, typeof(TolvaEngine.Object))) + " null type " + Try(() => Resources.LoadAll("x", null)) +
                  " everything " + Resources.LoadAll("").Length);
        Debug.Log("builtin empty " + Try(() => Resources.GetBuiltinResource(typeof(Texture2D), "")) +
                  " null type " + Try(() => Resources.GetBuiltinResource(null, "x")) +
                  " unknown " + Try(() => Resources.GetBuiltinResource(typeof(Texture2D), "No Such Texture.png")));
        Debug.Log("every game object has ours " + (Array.Find(Resources.FindObjectsOfTypeAll(typeof(GameObject)), o => o.name == "Cases") != null) +
                  " typed " + (Array.Find(Resources.FindObjectsOfTypeAll<TextAsset>(), t => t.name == "Note") != null));

        ResourceRequest request = Resources.LoadAsync("Nothing/Here", typeof(TextAsset));
        Debug.Log("request for nothing done " + request.isDone + " progress " + request.progress + " asset " + (request.asset == null));
        request.priority = -5;
        Debug.Log("priority after -5 " + request.priority);
        request.priority = 7;
        Debug.Log("priority " + request.priority + " activation " + request.allowSceneActivation);

        Resources.UnloadAsset(gameObject);
        Debug.Log("game object kept " + (gameObject != null));
        Resources.UnloadAsset(null);
        Resources.UnloadAsset(note);
        Debug.Log("note unloaded " + (note == null));

        AsyncOperation unload = Resources.UnloadUnusedAssets();
        yield return unload;
        Debug.Log("unload done " + unload.isDone + " progress " + unload.progress);
        Application.Quit();
    }
}
