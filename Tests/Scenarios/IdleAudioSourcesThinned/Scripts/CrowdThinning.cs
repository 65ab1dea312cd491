using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using TolvaEngine;

// A crowd of idle sources (no clip; played on awake, each sets up its routing and warns that it
// has nothing to play) beside one playing the constant 0.5 clip, looping, 2D, centred, at volume
// 0.5: 0.25 on both sides. A third of the crowd is destroyed in one frame, then another third in
// one later frame. The capture output (stereo float at 22050 Hz, named by TOLVA_AUDIO_CAPTURE) is
// read once it holds half a second past the second destruction: from a tenth of a second into
// the sound to its end, across both, every frame holds 0.25 on both sides.
public class CrowdThinning : MonoBehaviour
{
    public AudioSource playing;
    public int crowd = 3000;
    public float timeout = 60f;

    const int Rate = 22050;
    readonly List<GameObject> idle = new List<GameObject>();
    int destroyed;
    double lastDestruction = -1.0;

    void Start()
    {
        for (int i = 0; i < crowd; ++i)
        {
            GameObject member = new GameObject("Idle" + i);
            member.transform.position = new Vector3((i % 100) * 2.0f, (i / 100) * 2.0f, 5.0f);
            member.AddComponent<AudioSource>();
            idle.Add(member);
        }
        Debug.Log("CrowdThinning: " + idle.Count + " idle sources beside one playing " + playing.isPlaying);
    }

    // Destroys every third member from the first one, as one frame's work.
    void DestroyThird(int first)
    {
        int count = 0;
        for (int i = first; i < idle.Count; i += 3)
        {
            Destroy(idle[i]);
            ++count;
        }
        destroyed += count;
        lastDestruction = AudioSettings.dspTime;
        Debug.Log("CrowdThinning: destroyed " + count + " in one frame, " + (crowd - destroyed) + " left, playing " + playing.isPlaying);
    }

    void Update()
    {
        if (Time.realtimeSinceStartup > timeout)
        {
            Debug.Log("CrowdThinning: gave up waiting");
            Application.Quit();
            return;
        }
        double now = AudioSettings.dspTime;
        if (destroyed == 0 && now > 0.3)
        {
            DestroyThird(0);
            return;
        }
        if (destroyed == 0)
            return;
        if (destroyed < 2 * crowd / 3 && now > lastDestruction + 0.2)
        {
            DestroyThird(1);
            return;
        }
        if (destroyed < 2 * crowd / 3)
            return;
        byte[] bytes = File.ReadAllBytes(Environment.GetEnvironmentVariable("TOLVA_AUDIO_CAPTURE"));
        const int header = 44;
        int frames = (bytes.Length - header) / 8;
        if (frames < (int)((lastDestruction + 0.5) * Rate))
            return;
        int onset = 0;
        while (onset < frames && BitConverter.ToSingle(bytes, header + onset * 8) == 0f)
            ++onset;
        float low = float.MaxValue, high = float.MinValue;
        for (int frame = onset + Rate / 10; frame < frames; ++frame)
        {
            for (int side = 0; side < 2; ++side)
            {
                float sample = BitConverter.ToSingle(bytes, header + frame * 8 + side * 4);
                low = Math.Min(low, sample);
                high = Math.Max(high, sample);
            }
        }
        bool spans = onset + Rate / 10 < (int)((lastDestruction - 0.2) * Rate);
        Debug.Log("CrowdThinning: heard " + low.ToString("0.000", CultureInfo.InvariantCulture) + ".." +
                  high.ToString("0.000", CultureInfo.InvariantCulture) + " on both sides, across both destructions " + spans);
        Application.Quit();
    }
}
