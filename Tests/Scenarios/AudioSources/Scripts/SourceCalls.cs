using TolvaEngine;

// Plays its game object's source from a script (half volume, fully right, looping) and tries the
// calls that refuse: an infinite pitch, a retired property, a disabled source, an empty curve.
public class SourceCalls : MonoBehaviour
{
    public AudioSource disabled;

    void Start()
    {
        AudioSource source = GetComponent<AudioSource>();
        Debug.Log("SourceCalls: before play " + source.isPlaying + ", clip " + source.clip.name);
        source.volume = 0.5f;
        source.panStereo = 1.0f;
        source.loop = true;
        source.Play();
        Debug.Log("SourceCalls: after play " + source.isPlaying);
        source.pitch = float.PositiveInfinity;
        Debug.Log("SourceCalls: pitch " + source.pitch);
        float unused = source.minVolume;
        disabled.Play();
        source.SetCustomCurve(AudioSourceCurveType.Spread, new AnimationCurve());
        AnimationCurve spread = new AnimationCurve();
        spread.AddKey(0.0f, 0.0f);
        spread.AddKey(50.0f, 0.5f);
        source.SetCustomCurve(AudioSourceCurveType.Spread, spread);
        Debug.Log("SourceCalls: spread curve at 0.5 " + source.GetCustomCurve(AudioSourceCurveType.Spread).Evaluate(0.5f).ToString("0.000"));
        source.SetCustomCurve(AudioSourceCurveType.Spread, AnimationCurveOfOneKey(0.0f));
        AudioHighPassFilter highPass = GameObject.Find("Filtered").GetComponent<AudioHighPassFilter>();
        Debug.Log("SourceCalls: high-pass at " + highPass.cutoffFrequency + " Hz, Q " + highPass.highpassResonanceQ);
    }

    static AnimationCurve AnimationCurveOfOneKey(float value)
    {
        AnimationCurve curve = new AnimationCurve();
        curve.AddKey(0.0f, value);
        return curve;
    }
}
