using TolvaEngine;
using TolvaEngine.Audio;

// What scripts ask of mixers: groups by path, snapshots by name, exposed parameters, a source's
// group, and output routing that would loop.
public class MixerCalls : MonoBehaviour
{
    public AudioMixer main;
    public AudioMixer upper;
    public AudioMixer lower;
    public AudioSource tune;

    static string Names(AudioMixerGroup[] groups)
    {
        string names = "";
        foreach (AudioMixerGroup group in groups)
            names += (names.Length == 0 ? "" : ",") + group.name;
        return names;
    }

    void Start()
    {
        Debug.Log("MixerCalls: all groups " + Names(main.FindMatchingGroups("")));
        Debug.Log("MixerCalls: under Music " + Names(main.FindMatchingGroups("Master/Music")));
        Debug.Log("MixerCalls: source plays into " + tune.outputAudioMixerGroup.name + " of " + tune.outputAudioMixerGroup.audioMixer.name);
        AudioMixerSnapshot loud = main.FindSnapshot("Loud");
        Debug.Log("MixerCalls: snapshot " + loud.name + " of " + loud.audioMixer.name + ", none " + (main.FindSnapshot("loud") == null));
        float volume;
        Debug.Log("MixerCalls: music volume " + main.GetFloat("MusicVolume", out volume) + " " + volume.ToString("0.00"));
        Debug.Log("MixerCalls: unknown " + main.SetFloat("Nothing", 1.0f));
        lower.outputAudioMixerGroup = upper.FindMatchingGroups("Bus")[0];
        Debug.Log("MixerCalls: lower plays into " + lower.outputAudioMixerGroup.name);
        upper.outputAudioMixerGroup = lower.FindMatchingGroups("Master")[0];
        Debug.Log("MixerCalls: upper still plays into " + (upper.outputAudioMixerGroup == null ? "the output" : upper.outputAudioMixerGroup.name));
        try
        {
            main.TransitionToSnapshots(new AudioMixerSnapshot[] { loud, upper.FindSnapshot("Default") }, new float[] { 1, 1 }, 0);
        }
        catch (System.ArgumentException e)
        {
            Debug.Log("MixerCalls: " + e.Message);
        }
    }
}
