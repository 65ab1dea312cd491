using TolvaEngine;

// Watches a clip that loads in the background while its source already plays it, then hands
// over to the capture's levels.
public class LoadWatcher : MonoBehaviour
{
    AudioClip m_Clip;
    int m_LoadingFrames;
    bool m_Loaded;

    void Start()
    {
        m_Clip = GetComponent<AudioSource>().clip;
        Debug.Log("LoadWatcher: in the background " + m_Clip.loadInBackground + ", at start " + m_Clip.loadState);
    }

    void Update()
    {
        if (m_Loaded)
            return;
        if (m_Clip.loadState == AudioDataLoadState.Loading)
        {
            ++m_LoadingFrames;
            return;
        }
        m_Loaded = true;
        Debug.Log("LoadWatcher: " + m_Clip.loadState + " after " + m_LoadingFrames + " frames loading");
        gameObject.AddComponent<ScenarioKit.CaptureLevels>();
    }
}
