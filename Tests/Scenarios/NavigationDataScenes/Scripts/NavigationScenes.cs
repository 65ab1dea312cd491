using System.Collections;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// Scenes whose navigation settings name baked data, loaded and unloaded additively. The crowd
// settings a script sets hold while any navigation data is loaded and fall back to 2 s and 100
// iterations once the last data unloads, which shows when data goes.
public class NavigationScenes : MonoBehaviour
{
    static void Show(string when)
    {
        Debug.Log(string.Format("{0}: {1:F2} s, {2} iterations", when, NavMesh.avoidancePredictionTime, NavMesh.pathfindingIterationsPerFrame));
    }

    IEnumerator Start()
    {
        Show("Without data");
        yield return SceneManager.LoadSceneAsync("First", LoadSceneMode.Additive);
        NavMesh.avoidancePredictionTime = 5;
        NavMesh.pathfindingIterationsPerFrame = 7;
        yield return SceneManager.LoadSceneAsync("Second", LoadSceneMode.Additive);
        Show("First and Second");
        SceneManager.UnloadScene("First");
        Show("Second alone");
        yield return SceneManager.LoadSceneAsync("Steep", LoadSceneMode.Additive);
        SceneManager.UnloadScene("Steep");
        Show("Steep refused");
        SceneManager.UnloadScene("Second");
        Show("All unloaded");

        yield return SceneManager.LoadSceneAsync("Steep", LoadSceneMode.Additive);
        NavMesh.avoidancePredictionTime = 3;
        NavMesh.pathfindingIterationsPerFrame = -4;
        Show("Steep alone");
        SceneManager.UnloadScene("Steep");
        Show("Steep unloaded");

        yield return SceneManager.LoadSceneAsync("OldFormat", LoadSceneMode.Additive);
        SceneManager.UnloadScene("OldFormat");
        SceneManager.LoadScene("Solo");
    }
}
