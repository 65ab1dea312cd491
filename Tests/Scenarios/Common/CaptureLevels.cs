using System;
using System.Globalization;
using System.IO;
using TolvaEngine;

namespace ScenarioKit
{
// Reads the capture output's float WAVE file (named by TOLVA_AUDIO_CAPTURE) as the game runs, or
// without one the headerless float file of SDL's disk driver (SDL_DISKAUDIOFILE); once
// "seconds" of stereo frames from the first sound are there, logs the lowest and highest sample of each channel
// over the second half of them ("CaptureLevels: left <min>..<max> right <min>..<max>") and quits.
public class CaptureLevels : MonoBehaviour
{
    public float seconds = 1.0f;
    public int rate = 22050;
    public float timeout = 20f;

    static byte[] ReadShared(string path)
    {
        using (FileStream stream = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.ReadWrite))
        {
            byte[] bytes = new byte[stream.Length];
            int got = 0;
            for (int read; got < bytes.Length && (read = stream.Read(bytes, got, bytes.Length - got)) > 0;)
                got += read;
            return bytes;
        }
    }

    static string Range(float low, float high)
    {
        return low.ToString("0.000", CultureInfo.InvariantCulture) + ".." + high.ToString("0.000", CultureInfo.InvariantCulture);
    }

    void Update()
    {
        string path = Environment.GetEnvironmentVariable("TOLVA_AUDIO_CAPTURE");
        int header = 44;
        if (string.IsNullOrEmpty(path))
        {
            path = Environment.GetEnvironmentVariable("SDL_DISKAUDIOFILE");
            header = 0;
        }
        byte[] bytes = !string.IsNullOrEmpty(path) && File.Exists(path) ? ReadShared(path) : new byte[0];
        int frames = bytes.Length > header ? (bytes.Length - header) / 8 : 0;
        // The sound starts after the output does (the scene loads first): frames count from the
        // first one that is not silent.
        int onset = 0;
        while (onset < frames && BitConverter.ToSingle(bytes, header + onset * 8) == 0f && BitConverter.ToSingle(bytes, header + onset * 8 + 4) == 0f)
            ++onset;
        if (frames - onset < (int)(seconds * rate))
        {
            if (Time.realtimeSinceStartup > timeout)
            {
                Debug.Log("CaptureLevels: only " + frames + " frames");
                Application.Quit();
            }
            return;
        }
        float leftLow = float.MaxValue, leftHigh = float.MinValue, rightLow = float.MaxValue, rightHigh = float.MinValue;
        for (int frame = onset + (frames - onset) / 2; frame < frames; ++frame)
        {
            float left = BitConverter.ToSingle(bytes, header + frame * 8);
            float right = BitConverter.ToSingle(bytes, header + frame * 8 + 4);
            leftLow = Math.Min(leftLow, left);
            leftHigh = Math.Max(leftHigh, left);
            rightLow = Math.Min(rightLow, right);
            rightHigh = Math.Max(rightHigh, right);
        }
        Debug.Log("CaptureLevels: left " + Range(leftLow, leftHigh) + " right " + Range(rightLow, rightHigh));
        Application.Quit();
    }
}
}
