using TolvaEngine;

// The sample game's script: it counts its runs in the player's preferences, has the crate's
// procedural texture generated before the first frame, reads its banner text
// from the game's streaming assets, logs from Update for a few frames, then quits the player once
// every part of the game has logged what it found out (or, should one never find out, after 20
// seconds, naming those still waiting); it logs the scene's and the quit's callbacks as it gets them.
public class SampleBehaviour : MonoBehaviour
{
    const int kFramesLogged = 5;
    const float kMostSeconds = 20f;
    const string kRunsKey = "SampleBehaviour runs";
    public ProceduralMaterial crate;
    int frame;
    bool quitting;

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
        if (frame <= kFramesLogged)
            Debug.Log("SampleBehaviour Update, frame " + frame + " (" + (frame / (float)kFramesLogged) + " of the frames it logs)");
        if (quitting || frame < kFramesLogged || (!SampleProgress.Done && Time.time < kMostSeconds))
            return;
        if (!SampleProgress.Done)
            Debug.LogWarning("SampleBehaviour: after " + kMostSeconds + " seconds still waiting for " + SampleProgress.Waiting);
        Debug.Log("SampleBehaviour quits the player");
        quitting = true;
        Application.Quit();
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
