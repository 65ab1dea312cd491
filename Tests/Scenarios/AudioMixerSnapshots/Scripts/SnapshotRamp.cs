using TolvaEngine;
using TolvaEngine.Audio;

// Game time runs in steps of 0.1 s from the second frame on, where the mixer starts to move to
// its "Quiet" snapshot over 1 s; each frame from then the six exposed volumes are logged until
// the transition has ended, and then the game object's source starts, so that what is heard is
// the level after the transition however long the frames take.
public class SnapshotRamp : MonoBehaviour
{
    public AudioMixer mixer;
    static readonly string[] kNames = { "Linear", "Smooth", "Squared", "Root", "Jump", "Hold" };
    int m_Frames;

    void Start()
    {
        Time.captureFramerate = 10;
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            mixer.FindSnapshot("Quiet").TransitionTo(1.0f);
        if (m_Frames == 14)
            GetComponent<AudioSource>().Play();
        if (m_Frames < 2 || m_Frames > 13)
            return;
        string line = "SnapshotRamp:";
        foreach (string name in kNames)
        {
            float value;
            mixer.GetFloat(name, out value);
            line += " " + value.ToString("0.00");
        }
        Debug.Log(line);
    }
}
