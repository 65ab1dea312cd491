using System.Collections;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// Renderers' real-time lightmap indices (into the GI scene mapping's atlases) across additive
// loads and an unload: each loaded scene's atlases go after those already there and its
// renderers' indices follow them, except the reserved values; unloading a scene moves the
// indices of the atlases after its own down.
public class RealtimeIndices : MonoBehaviour
{
    static void Show(string name)
    {
        Debug.Log(name + " " + GameObject.Find(name).GetComponent<Renderer>().realtimeLightmapIndex);
    }

    IEnumerator Start()
    {
        Show("Ground");
        Show("Wall");
        yield return SceneManager.LoadSceneAsync("Extra", LoadSceneMode.Additive);
        Show("ExtraFirst");
        Show("ExtraReserved");
        yield return SceneManager.LoadSceneAsync("More", LoadSceneMode.Additive);
        Show("MoreFirst");
        Debug.Log("unload Extra " + SceneManager.UnloadScene("Extra"));
        Show("Ground");
        Show("Wall");
        Show("MoreFirst");
        Application.Quit();
    }
}
