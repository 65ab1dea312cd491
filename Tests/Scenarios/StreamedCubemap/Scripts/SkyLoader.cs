using System.Collections;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// Loads the scene that holds the streamed cube map in the background and quits once it is in.
public class SkyLoader : MonoBehaviour
{
    IEnumerator Start()
    {
        AsyncOperation load = SceneManager.LoadSceneAsync("Sky", LoadSceneMode.Additive);
        yield return load;
        Debug.Log("sky scene loaded " + load.isDone);
        yield return null;
        Application.Quit();
    }
}
