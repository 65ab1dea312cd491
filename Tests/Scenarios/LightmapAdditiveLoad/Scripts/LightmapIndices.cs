using System.Collections;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// Renderers' lightmap indices across additive loads and an unload: each loaded scene's lightmaps
// go after those already there and its renderers' indices follow them, except the two reserved
// values; unloading a scene moves the indices of the lightmaps after its own down.
public class LightmapIndices : MonoBehaviour
{
    static void Show(string name)
    {
        Debug.Log(name + " " + GameObject.Find(name).GetComponent<Renderer>().lightmapIndex);
    }

    IEnumerator Start()
    {
        Show("Ground");
        yield return SceneManager.LoadSceneAsync("Extra", LoadSceneMode.Additive);
        Show("ExtraFirst");
        Show("ExtraSecond");
        Show("ExtraReserved");
        Show("ExtraNone");
        yield return SceneManager.LoadSceneAsync("More", LoadSceneMode.Additive);
        Show("MoreFirst");
        Debug.Log("unload Extra " + SceneManager.UnloadScene("Extra"));
        Show("Ground");
        Show("MoreFirst");
        Application.Quit();
    }
}
