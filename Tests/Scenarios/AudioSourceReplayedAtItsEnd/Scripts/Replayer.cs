using TolvaEngine;

// Plays its source's tenth-of-a-second clip again in the first Update that finds it no longer
// playing, forty times, then quits. The audio device's thread mixes on its own, so the clip often
// ends between one frame's mixing and the frame's look at its voices: a replay there starts a new
// voice like any other, with nothing logged.
public class Replayer : MonoBehaviour
{
    const int kPlays = 40;
    AudioSource m_Source;
    int m_Plays;

    void Start()
    {
        m_Source = GetComponent<AudioSource>();
        m_Source.Play();
        m_Plays = 1;
    }

    void Update()
    {
        if (m_Plays > kPlays || m_Source.isPlaying)
            return;
        if (m_Plays == kPlays)
        {
            Debug.Log("Replayer: played " + m_Plays + " times, each to its end");
            ++m_Plays;
            Application.Quit();
            return;
        }
        m_Source.Play();
        if (!m_Source.isPlaying)
            Debug.Log("Replayer: play " + (m_Plays + 1) + " is not playing");
        ++m_Plays;
    }
}
