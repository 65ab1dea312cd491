using TolvaEngine;

// The sample game's script: it counts its runs in the player's preferences, has the crate's
// procedural texture generated before the first frame, reads its banner text
// from the game's streaming assets, logs from Update for a few frames, then quits the player; it
// logs the scene's and the quit's callbacks as it gets them.
public class SampleBehaviour : MonoBehaviour
{
    const int kFramesBeforeQuit = 5;
    const string kRunsKey = "SampleBehaviour runs";
    public ProceduralMaterial crate;
    int frame;

    void Awake()
    {
        int runs = PlayerPrefs.GetInt(kRunsKey, 0) + 1;
        PlayerPrefs.SetInt(kRunsKey, runs);
        Debug.Log("SampleBehaviour run " + runs);
    }

    void OnLevelWasLoaded(int level)
    {
        Debug.Log("SampleBehaviour OnLevelWasLoaded " + level);
    }

    void Start()
    {
        Debug.Log("SampleBehaviour started");
        // The crate's texture is generated from its material's inputs; the first frame waits for
        // the generation its load queued.
        crate.RebuildTexturesImmediately();
        Debug.Log("SampleBehaviour crate " + crate.name + " generated " + crate.GetGeneratedTexture("Crate_Diffuse").HasBeenGenerated());
        // A local file's text is there at once: reading it waits for the download to end.
        using (WWW banner = new WWW("file://" + Application.streamingAssetsPath + "/Banner.txt"))
        {
            string text = banner.text;
            Debug.Log("SampleBehaviour banner: " + (banner.error ?? text.Trim()));
        }
    }

    void Update()
    {
        ++frame;
        Debug.Log("SampleBehaviour Update, frame " + frame + " (" + (frame / (float)kFramesBeforeQuit) + " of the way to quitting)");
        if (frame == kFramesBeforeQuit)
        {
            Debug.Log("SampleBehaviour quits the player");
            Application.Quit();
        }
    }

    void OnApplicationQuit()
    {
        Debug.Log("SampleBehaviour OnApplicationQuit");
    }

    void OnDisable()
    {
        Debug.Log("SampleBehaviour OnDisable");
    }

    void OnDestroy()
    {
        Debug.Log("SampleBehaviour OnDestroy");
    }
}
