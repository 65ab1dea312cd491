using System;
using System.Globalization;
using System.IO;
using TolvaEngine;

// Makes a clip whose reader writes 0.5 x cos(2 pi n / 16) (1378.125 Hz at 22050 Hz), plays it
// looping from the game object's source, then compares the capture output with the same formula
// from the first sounding frame on, and reads the listener's spectrum.
public class SineClip : MonoBehaviour
{
    const int kRate = 22050;
    const int kPeriod = 16;
    const int kLength = 1376 * kPeriod;     // whole periods: the loop has no seam
    int m_Position;
    int m_Reads;
    bool m_Spectrum;

    static float Expected(long n) { return (float)(0.5 * Math.Cos(2.0 * Math.PI * (n % kPeriod) / kPeriod)); }

    void Read(float[] data)
    {
        ++m_Reads;
        for (int i = 0; i < data.Length; ++i)
            data[i] = Expected(m_Position + i);
        m_Position += data.Length;
    }

    void SetPosition(int position) { m_Position = position; }

    void Start()
    {
        AudioClip clip = AudioClip.Create("Sine", kLength, 1, kRate, false, Read, SetPosition);
        Debug.Log("SineClip: " + clip.name + " " + clip.samples + " samples at " + clip.frequency + " Hz, read " + (m_Reads > 0) + " up to " + m_Position);
        AudioSource source = GetComponent<AudioSource>();
        source.clip = clip;
        source.loop = true;
        source.Play();
    }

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

    void Update()
    {
        if (!m_Spectrum && AudioSettings.dspTime > 0.2)
        {
            // 256 bins of 22050 / 512 Hz: the tone sits on bin 32 at its amplitude.
            float[] bins = AudioListener.GetSpectrumData(256, 0, FFTWindow.Hanning);
            int peak = 0;
            for (int i = 1; i < bins.Length; ++i)
                if (bins[i] > bins[peak]) peak = i;
            Debug.Log("SineClip: spectrum peak at bin " + peak + ", " + bins[peak].ToString("0.00", CultureInfo.InvariantCulture) +
                      ", bin 64 below 0.01 " + (bins[64] < 0.01f));
            m_Spectrum = true;
        }
        byte[] bytes = ReadShared(Environment.GetEnvironmentVariable("TOLVA_AUDIO_CAPTURE"));
        int frames = (bytes.Length - 44) / 8;
        int onset = 0;
        while (onset < frames && BitConverter.ToSingle(bytes, 44 + onset * 8) == 0f)
            ++onset;
        if (frames - onset < kLength + kRate / 2)
            return;
        // Past the clip's end too: the loop goes on.
        float deviation = 0f;
        for (int n = 0; n < kLength + kRate / 2; ++n)
        {
            deviation = Math.Max(deviation, Math.Abs(BitConverter.ToSingle(bytes, 44 + (onset + n) * 8) - Expected(n)));
            deviation = Math.Max(deviation, Math.Abs(BitConverter.ToSingle(bytes, 44 + (onset + n) * 8 + 4) - Expected(n)));
        }
        Debug.Log("SineClip: both sides follow the formula for " + (kLength + kRate / 2) + " frames within 1e-6 " + (deviation < 1e-6f));
        Application.Quit();
    }
}
