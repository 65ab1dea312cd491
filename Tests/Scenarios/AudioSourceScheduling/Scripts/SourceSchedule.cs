using System;
using System.Globalization;
using System.IO;
using TolvaEngine;

// Starts six sources of the constant 0.5 clip on the DSP clock (a delay, a time, one at double
// pitch, one half 3D), starts, stops, pauses and resumes two looping ones by the DSP time, then
// finds each in the capture output and says at what level, when and for how long it sounded.
// Last it resets the output to a longer block and reports the configuration-change handler.
public class SourceSchedule : MonoBehaviour
{
    public AudioSource delayed, scheduled, faster, blended, stopped, paused;
    const int kRate = 22050;
    double m_Start;
    double m_LoopPlayed;
    int m_Step;
    bool m_Reported;

    static string Level(float value) { return value.ToString("0.000", CultureInfo.InvariantCulture); }

    // The first frame of the clock time t after m_Start, as the engine schedules it.
    long FrameAt(double offset) { return (long)((m_Start + offset) * kRate); }

    void Start()
    {
        AudioConfiguration configuration = AudioSettings.GetConfiguration();
        int length, count;
        AudioSettings.GetDSPBufferSize(out length, out count);
        Debug.Log("SourceSchedule: rate " + AudioSettings.outputSampleRate + ", speakers " + AudioSettings.speakerMode +
                  ", configuration " + configuration.speakerMode + " " + configuration.dspBufferSize + " " + configuration.sampleRate +
                  ", block " + length);
        AudioSettings.OnAudioConfigurationChanged += OnConfigurationChanged;

        m_Start = AudioSettings.dspTime;
        delayed.volume = 0.5f;
        delayed.panStereo = -1.0f;
        delayed.PlayDelayed(0.2f);
        scheduled.panStereo = 1.0f;
        scheduled.PlayScheduled(m_Start + 0.5);
        faster.volume = 0.5f;
        faster.pitch = 2.0f;
        faster.panStereo = -1.0f;
        faster.PlayScheduled(m_Start + 0.8);
        blended.spatialBlend = 0.5f;
        blended.PlayScheduled(m_Start + 1.1);
        stopped.volume = 0.2f;
        stopped.loop = true;
        paused.volume = 0.3f;
        paused.loop = true;
        paused.PlayScheduled(m_Start + 2.7);
        Debug.Log("SourceSchedule: scheduled, playing " + delayed.isPlaying + " " + scheduled.isPlaying + ", spatial blend " + blended.spatialBlend);
    }

    void OnConfigurationChanged(bool deviceWasChanged)
    {
        int length, count;
        AudioSettings.GetDSPBufferSize(out length, out count);
        Debug.Log("SourceSchedule: configuration changed, device changed " + deviceWasChanged + ", block " + length);
        m_Reported = true;
    }

    void Update()
    {
        double time = AudioSettings.dspTime - m_Start;
        if (m_Step == 0 && time >= 1.4) { stopped.Play(); m_LoopPlayed = time; ++m_Step; }
        if (m_Step == 1 && time >= m_LoopPlayed + 0.2) { stopped.Stop(); Debug.Log("SourceSchedule: stopped " + !stopped.isPlaying); ++m_Step; }
        if (m_Step == 2 && time >= 2.8) { paused.Pause(); ++m_Step; }
        if (m_Step == 3 && time >= 3.1) { paused.UnPause(); ++m_Step; }
        if (m_Step == 4 && time >= 3.4) { paused.Stop(); ++m_Step; }
        if (m_Step == 5 && time >= 3.8 && Report())
        {
            // The DSP clock is the main thread's: another thread reads 0.
            double fromWorker = -1;
            System.Threading.Thread worker = new System.Threading.Thread(() => fromWorker = AudioSettings.dspTime);
            worker.Start();
            Debug.Log("SourceSchedule: dspTime on the main thread past 3.8 s " + (AudioSettings.dspTime - m_Start >= 3.8) + ", on a worker thread " +
                      (worker.Join(10000) ? fromWorker.ToString(CultureInfo.InvariantCulture) : "not done"));
            ++m_Step;
        }
        if (m_Step == 6)
        {
            AudioConfiguration configuration = AudioSettings.GetConfiguration();
            configuration.dspBufferSize = 512;
            Debug.Log("SourceSchedule: reset " + AudioSettings.Reset(configuration));
            ++m_Step;
        }
        else if (m_Step == 7 && m_Reported)
            Application.Quit();
        if (Time.realtimeSinceStartup > 60f)
        {
            Debug.Log("SourceSchedule: timed out at step " + m_Step);
            Application.Quit();
        }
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

    float[] m_Left, m_Right;

    // The sounding run of a channel that begins near the expected frame: its first frame, its
    // length and the level at its middle; the other channel's loudest sample over the run.
    string Run(string name, float[] channel, float[] other, long expected, bool scheduledExactly)
    {
        long first = Math.Max(0, expected - 300);
        while (first < channel.Length && Math.Abs(channel[first]) < 0.01f)
            ++first;
        long end = first;
        while (end < channel.Length && Math.Abs(channel[end]) >= 0.01f)
            ++end;
        float otherHigh = 0f;
        for (long i = first; i < end; ++i)
            otherHigh = Math.Max(otherHigh, Math.Abs(other[i]));
        string timing = scheduledExactly ? ", on time " + (Math.Abs(first - expected) <= 1) : "";
        return name + ": " + Level(channel[(first + end) / 2]) + " for " + (end - first) + " frames" + timing + ", other side " + Level(otherHigh);
    }

    // Whether a channel is silent (both sides) from frame a to frame b.
    bool Silent(long a, long b)
    {
        for (long i = a; i < b; ++i)
            if (Math.Abs(m_Left[i]) > 1e-6f || Math.Abs(m_Right[i]) > 1e-6f)
                return false;
        return true;
    }

    bool Report()
    {
        string path = Environment.GetEnvironmentVariable("TOLVA_AUDIO_CAPTURE");
        byte[] bytes = ReadShared(path);
        int frames = (bytes.Length - 44) / 8;
        if (frames < FrameAt(3.8))
            return false;
        m_Left = new float[frames];
        m_Right = new float[frames];
        for (int i = 0; i < frames; ++i)
        {
            m_Left[i] = BitConverter.ToSingle(bytes, 44 + i * 8);
            m_Right[i] = BitConverter.ToSingle(bytes, 44 + i * 8 + 4);
        }
        long now = (long)(m_Start * kRate);
        Debug.Log(Run("SourceSchedule: delayed", m_Left, m_Right, now + (long)(0.2f * kRate), true));
        Debug.Log(Run("SourceSchedule: scheduled", m_Right, m_Left, FrameAt(0.5), true));
        Debug.Log(Run("SourceSchedule: double pitch", m_Left, m_Right, FrameAt(0.8), true));
        Debug.Log(Run("SourceSchedule: half 3D left", m_Left, m_Right, FrameAt(1.1), true));
        Debug.Log(Run("SourceSchedule: half 3D right", m_Right, m_Left, FrameAt(1.1), true));
        Debug.Log("SourceSchedule: silent before and between " + (Silent(0, now + (long)(0.2f * kRate) - 1) && Silent(FrameAt(1.2) + 2, FrameAt(1.4))));

        // The looping source started at 1.4 s or a little later and stopped once 0.2 s of DSP time
        // had passed since: it sounded without a break for at least 0.2 s (4410 frames).
        long loopStart = FrameAt(1.4);
        while (loopStart < frames && m_Left[loopStart] < 0.01f) ++loopStart;
        long loopEnd = loopStart;
        while (loopEnd < frames && m_Left[loopEnd] > 0.09f) ++loopEnd;
        Debug.Log("SourceSchedule: looping at " + Level(m_Left[loopStart + 10]) + " for at least 0.2 s " + (loopEnd - loopStart >= 4410 - 2) +
                  ", silent after the stop " + Silent(loopEnd, FrameAt(2.7) - 1));

        // The paused one: on at 2.7 s, a gap from its pause, on again after it, off after its stop.
        long pausedStart = FrameAt(2.7);
        long gapStart = pausedStart;
        while (gapStart < frames && m_Left[gapStart] > 0.14f) ++gapStart;
        long gapEnd = gapStart;
        while (gapEnd < frames && m_Left[gapEnd] < 0.01f) ++gapEnd;
        long resumedEnd = gapEnd;
        while (resumedEnd < frames && m_Left[resumedEnd] > 0.14f) ++resumedEnd;
        Debug.Log("SourceSchedule: paused source " + Level(m_Left[pausedStart + 10]) + " from 2.7 s, a silent gap " + (gapEnd - gapStart >= 256) +
                  ", resumed " + (resumedEnd - gapEnd >= 256) + ", silent after its stop " + Silent(resumedEnd, FrameAt(3.8)));
        return true;
    }
}
