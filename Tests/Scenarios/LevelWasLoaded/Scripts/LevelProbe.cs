using TolvaEngine;

// The first scene's objects hear OnLevelWasLoaded with its index, 0, after they awake.
public class LevelProbe : MonoBehaviour
{
    int frames;

    void Awake()                      { Debug.Log("LevelProbe.Awake"); }
    void OnLevelWasLoaded(int level)  { Debug.Log("LevelProbe.OnLevelWasLoaded " + level); }
    void Update()
    {
        if (++frames == 2)
            Application.Quit();
    }
}
