using System.Collections;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// A scene loaded on its own brings its navigation data through the settings it installs: data
// baked with another climb is refused beside it.
public class SoloScene : MonoBehaviour
{
    IEnumerator Start()
    {
        NavMesh.avoidancePredictionTime = 6;
        yield return SceneManager.LoadSceneAsync("Steep", LoadSceneMode.Additive);
        Debug.Log(string.Format("Solo: {0:F2} s", NavMesh.avoidancePredictionTime));
        Application.Quit();
    }
}
