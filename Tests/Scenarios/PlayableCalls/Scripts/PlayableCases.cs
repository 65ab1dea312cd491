using System;
using System.Collections.Generic;
using TolvaEngine;
using TolvaEngine.Experimental.Director;

// Hears the time and state that reach it through the playable it feeds.
public class HearingPlayable : Playable
{
    public override void OnSetTime(float localTime) { Debug.Log("heard time " + localTime); }
    public override void OnSetPlayState(PlayState newState) { Debug.Log("heard state " + newState); }
}

// Has only one of the four callbacks.
public class PrepareOnlyPlayable : Playable
{
    public override void PrepareFrame(FrameData info) { Debug.Log("prepare"); }
}

// Playables a script makes: connections and their refusals, weights, time and state, slots read
// one by one, as arrays and into lists, disconnection, and release.
public class PlayableCases : MonoBehaviour
{
    Playable mixer, a, b, c;
    Dictionary<Playable, string> names;
    int frames;

    static string Names(Playable[] playables, Dictionary<Playable, string> names)
    {
        string text = "";
        foreach (Playable p in playables)
            text += (p == null ? "-" : names[p]) + " ";
        return text.Trim();
    }

    static string Try(Func<object> call)
    {
        try { return "gives " + call(); }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        int first = Playable.GenerateUniqueId();
        Debug.Log("consecutive ids " + (Playable.GenerateUniqueId() == first + 1));

        mixer = new Playable(); a = new Playable(); b = new Playable(); c = new Playable();
        names = new Dictionary<Playable, string> { { mixer, "mixer" }, { a, "a" }, { b, "b" }, { c, "c" } };
        Debug.Log("distinct ids " + (a.GetUniqueID() != b.GetUniqueID() && b.GetUniqueID() != c.GetUniqueID()));
        Debug.Log("fresh slots in " + mixer.inputCount + " out " + mixer.outputCount);

        Debug.Log("connect a " + Playable.Connect(a, mixer) + " b " + Playable.Connect(b, mixer) + " c " + Playable.Connect(c, mixer));
        Debug.Log("a again " + Playable.Connect(a, mixer));
        Debug.Log("cycle " + Playable.Connect(mixer, a) + " self " + Playable.Connect(mixer, mixer) + " inputs of a " + a.inputCount);
        var lone = new Playable();
        Debug.Log("port 3 " + Playable.Connect(mixer, lone, 3, -1) + " inputs of lone " + lone.inputCount);
        Debug.Log("inputs " + Names(mixer.GetInputs(), names) + " output of b " + names[b.GetOutput(0)] + " count " + mixer.inputCount);

        Debug.Log("weights " + mixer.GetInputWeight(0) + " " + mixer.SetInputWeight(1, 0.25f) + " " + mixer.GetInputWeight(1) +
                  " negative " + mixer.SetInputWeight(1, -2f) + " " + mixer.GetInputWeight(1) + " beyond " + mixer.GetInputWeight(3));
        Debug.Log("fresh state " + mixer.state);
        Debug.Log("input -1 " + (mixer.GetInput(-1) == null) + " input 9 " + (mixer.GetInput(9) == null));

        Playable.Disconnect(mixer, 1);
        Playable.Disconnect(mixer, 5);
        Debug.Log("after disconnect " + Names(mixer.GetInputs(), names) + " b feeds " + (b.GetOutput(0) == null ? "nothing" : names[b.GetOutput(0)]));
        var list = new List<Playable>(0);
        mixer.GetInputs(list);
        Debug.Log("list " + list.Count + " " + Names(list.ToArray(), names));
        Debug.Log("null list " + Try(() => { mixer.GetOutputs(null); return "nothing"; }));

        var four = new Playable();
        var fed = new Playable[4];
        for (int i = 0; i < 4; i++)
        {
            fed[i] = new Playable();
            Playable.Connect(fed[i], four);
        }
        Debug.Log("four inputs " + four.inputCount + " weights " + four.GetInputWeight(0) + " " + four.GetInputWeight(3) +
                  " first kept " + (four.GetInput(0) == fed[0]) + " last feeds it " + (fed[3].GetOutput(0) == four));
        four.ClearInputs();
        Debug.Log("cleared four " + four.inputCount + " outputs " + four.outputCount);

        var prepareOnly = new PrepareOnlyPlayable();
        var hearing = new HearingPlayable();
        Playable.Connect(hearing, prepareOnly);
        prepareOnly.time = 2.5;
        prepareOnly.state = 0;
        Debug.Log("base time " + prepareOnly.time + " state " + prepareOnly.state + " " + hearing.state);

        c.Dispose();
        Debug.Log("released c, now " + Try(() => c.inputCount) + "; the director takes it at its next phase: still linked " + ReferenceEquals(mixer.GetInput(2), c));
        c.Dispose();
    }

    void Update()
    {
        if (++frames < 2)
            return;
        Debug.Log("released c leaves " + Names(mixer.GetInputs(), names));
        mixer.ClearInputs();
        Debug.Log("cleared " + mixer.inputCount + " outputs " + mixer.outputCount + " a feeds nothing " + (a.GetOutput(0) == null));
        mixer.Dispose();
        a.Dispose();
        b.Dispose();
        Application.Quit();
    }
}
