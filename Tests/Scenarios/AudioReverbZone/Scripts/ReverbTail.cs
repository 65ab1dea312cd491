using System;
using System.IO;
using TolvaEngine;

// Reads the capture output's float WAVE file (named by TOLVA_AUDIO_CAPTURE) once a second of
// stereo frames is there: finds where the clip starts (the first sample above 0.01), and says
// whether anything is heard 0.1 to 0.3 s after its 0.1 s end ("ReverbTail: heard" when a sample
// there exceeds 0.001), then quits.
public class ReverbTail : MonoBehaviour
{
    const int kRate = 22050;
    const int kClipFrames = 2205;

    void Update()
    {
        string path = Environment.GetEnvironmentVariable("TOLVA_AUDIO_CAPTURE");
        byte[] bytes = new byte[0];
        if (!string.IsNullOrEmpty(path) && File.Exists(path))
        {
            using (FileStream stream = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.ReadWrite))
            {
                bytes = new byte[stream.Length];
                int got = 0;
                for (int read; got < bytes.Length && (read = stream.Read(bytes, got, bytes.Length - got)) > 0;)
                    got += read;
            }
        }
        int frames = bytes.Length > 44 ? (bytes.Length - 44) / 8 : 0;
        if (frames < kRate)
        {
            if (Time.realtimeSinceStartup > 20f)
            {
                Debug.Log("ReverbTail: only " + frames + " frames");
                Application.Quit();
            }
            return;
        }
        int onset = -1;
        for (int frame = 0; frame < frames && onset < 0; ++frame)
        {
            if (Math.Abs(BitConverter.ToSingle(bytes, 44 + frame * 8)) > 0.01f)
                onset = frame;
        }
        float loudest = 0f;
        int end = onset + kClipFrames;
        for (int frame = end + kClipFrames; onset >= 0 && frame < end + 3 * kClipFrames && frame < frames; ++frame)
            loudest = Math.Max(loudest, Math.Abs(BitConverter.ToSingle(bytes, 44 + frame * 8)));
        Debug.Log("ReverbTail: " + (onset < 0 ? "no clip" : loudest > 0.001f ? "heard" : "silent (" + loudest + ")"));
        Application.Quit();
    }
}
