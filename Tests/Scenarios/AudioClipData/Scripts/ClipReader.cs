using TolvaEngine;

// Reads the clips the game folder's sound files became, and makes clips whose samples a reader
// callback writes.
public class ClipReader : MonoBehaviour
{
    public AudioClip tone;
    public AudioClip song;
    int m_Reads;
    int m_Position;

    static string F(float value) { return value.ToString("F6"); }

    void Start()
    {
        Debug.Log("tone " + tone.name + " " + tone.channels + " channels " + tone.frequency + " Hz " + tone.samples + " samples "
                  + tone.length.ToString("F3") + " s " + tone.loadType + " " + tone.loadState);
        float[] data = new float[6];
        bool read = tone.GetData(data, 1000);
        Debug.Log("tone from frame 1000 " + read + " " + F(data[0]) + " " + F(data[1]) + " " + F(data[5]));

        Debug.Log("song " + song.name + " " + song.channels + " channels " + song.frequency + " Hz " + song.samples + " samples "
                  + song.loadType + " " + song.loadState);
        Debug.Log("song samples handed out " + song.GetData(new float[4], 0));

        AudioClip made = AudioClip.Create("Ramp", 300, 2, 8000, false, Fill);
        Debug.Log("made " + made.name + " " + made.channels + " channels " + made.frequency + " Hz " + made.samples + " samples, reads "
                  + m_Reads + ", ready " + made.isReadyToPlay);
        float[] madeData = new float[4];
        made.GetData(madeData, 10);
        Debug.Log("made from frame 10 " + F(madeData[0]) + " " + F(madeData[1]) + " " + F(madeData[2]) + " " + F(madeData[3]));

        AudioClip failing = AudioClip.Create("Failing", 100, 1, 8000, false, Throw);
        float[] failingData = new float[2];
        failing.GetData(failingData, 0);
        Debug.Log("failing reader left " + F(failingData[0]) + " " + F(failingData[1]));
    }

    // Interleaved sample i of the clip is (i mod 100) / 100.
    void Fill(float[] data)
    {
        ++m_Reads;
        for (int i = 0; i < data.Length; ++i)
            data[i] = ((m_Position + i) % 100) / 100f;
        m_Position += data.Length;
    }

    void Throw(float[] data)
    {
        throw new System.InvalidOperationException("reader failed for " + data.Length + " samples");
    }

    void Update()
    {
        Application.Quit();
    }
}
