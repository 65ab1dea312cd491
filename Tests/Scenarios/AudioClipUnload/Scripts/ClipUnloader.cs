using TolvaEngine;

// Loads a clip that is not preloaded, plays it and changes its data; a frame later unloads it
// while it plays, loads it again and quits with it playing.
public class ClipUnloader : MonoBehaviour
{
    AudioSource m_Source;
    AudioClip m_Clip;
    int m_Frame;

    string FirstSamples()
    {
        float[] data = new float[2];
        bool read = m_Clip.GetData(data, 0);
        return read + " " + data[0].ToString("0.00") + " " + data[1].ToString("0.00");
    }

    void Start()
    {
        m_Source = GetComponent<AudioSource>();
        m_Clip = m_Source.clip;
        Debug.Log("ClipUnloader: preloaded " + m_Clip.preloadAudioData + ", " + m_Clip.loadState);
        Debug.Log("ClipUnloader: load " + m_Clip.LoadAudioData() + ", again " + m_Clip.LoadAudioData() + ", " + m_Clip.loadState);
        m_Source.Play();
        Debug.Log("ClipUnloader: playing " + m_Source.isPlaying + ", samples " + FirstSamples());
        Debug.Log("ClipUnloader: set " + m_Clip.SetData(new float[] { 0.25f, 0.25f }, 0) + ", samples " + FirstSamples());
    }

    void Update()
    {
        if (++m_Frame != 2)
            return;
        Debug.Log("ClipUnloader: unload " + m_Clip.UnloadAudioData() + ", playing " + m_Source.isPlaying + ", " + m_Clip.loadState);
        Debug.Log("ClipUnloader: unload again " + m_Clip.UnloadAudioData());
        Debug.Log("ClipUnloader: load " + m_Clip.LoadAudioData() + ", " + m_Clip.loadState + ", samples " + FirstSamples());
        m_Source.Play();
        Debug.Log("ClipUnloader: playing " + m_Source.isPlaying);
        Application.Quit();
    }
}
