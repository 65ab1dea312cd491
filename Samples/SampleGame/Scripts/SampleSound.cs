using System.Globalization;
using TolvaEngine;

// The ball's chime, played through the mixer's "Effects" group (its fader at -6.02 dB, half the
// amplitude) when the ball first meets the ramp: while the one-second 441 Hz sine of amplitude 0.8
// plays, the listener hears it at 0.8 / sqrt(2) x 0.5, about 0.283, as its root mean square.
public class SampleSound : MonoBehaviour
{
    const string kPart = "SampleSound";
    const float kHeard = 0.8f / 1.41421356f * 0.5f;
    const float kMeasureFrom = 0.3f;
    const int kSamples = 1024;
    AudioSource m_Source;
    bool m_Played;

    void Awake()
    {
        SampleProgress.Expect(kPart);
        m_Source = GetComponent<AudioSource>();
    }

    void OnCollisionEnter(Collision collision)
    {
        if (m_Played)
            return;
        m_Played = true;
        m_Source.Play();
        Debug.Log(kPart + ": the ball met " + collision.gameObject.name + ", the chime plays into " + m_Source.outputAudioMixerGroup.name);
    }

    void Update()
    {
        if (!m_Played)
            return;
        // A frame longer than the chime's last 0.7 seconds (a loaded machine) lets it end before a
        // frame finds it past kMeasureFrom: it plays again, to be heard by a later frame.
        if (!m_Source.isPlaying)
        {
            m_Source.Play();
            return;
        }
        if (m_Source.time < kMeasureFrom)
            return;
        float[] heard = AudioListener.GetOutputData(kSamples, 0);
        double sum = 0;
        foreach (float sample in heard)
            sum += sample * sample;
        float rms = (float)System.Math.Sqrt(sum / heard.Length);
        SampleProgress.Report(kPart, "heard at a root mean square of " + rms.ToString("F3", CultureInfo.InvariantCulture) +
                                     ", within 3% of 0.8 / sqrt(2) at -6.02 dB " + (Mathf.Abs(rms - kHeard) < 0.03f * kHeard));
        enabled = false;
    }
}
