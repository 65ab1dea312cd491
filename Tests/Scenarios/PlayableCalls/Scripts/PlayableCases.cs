using System;
using System.Collections.Generic;
using TolvaEngine;
using TolvaEngine.Experimental.Director;

// Playables a script makes: connections and their refusals, weights, time and state, slots read
// one by one, as arrays and into lists, disconnection, and release.
public class PlayableCases : MonoBehaviour
{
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

        Playable mixer = new Playable(), a = new Playable(), b = new Playable(), c = new Playable();
        var names = new Dictionary<Playable, string> { { mixer, "mixer" }, { a, "a" }, { b, "b" }, { c, "c" } };
        Debug.Log("distinct ids " + (a.GetUniqueID() != b.GetUniqueID() && b.GetUniqueID() != c.GetUniqueID()));
        Debug.Log("fresh slots in " + mixer.inputCount + " out " + mixer.outputCount);

        Debug.Log("connect a " + Playable.Connect(a, mixer) + " b " + Playable.Connect(b, mixer) + " c " + Playable.Connect(c, mixer));
        Debug.Log("a again " + Playable.Connect(a, mixer));
        Debug.Log("port 3 " + Playable.Connect(mixer, a, 3, -1) + " inputs of a " + a.inputCount);
        Debug.Log("inputs " + Names(mixer.GetInputs(), names) + " output of b " + names[b.GetOutput(0)] + " count " + mixer.inputCount);

        Debug.Log("weights " + mixer.GetInputWeight(0) + " " + mixer.SetInputWeight(1, 0.25f) + " " + mixer.GetInputWeight(1) +
                  " negative " + mixer.SetInputWeight(1, -2f) + " " + mixer.GetInputWeight(1) + " beyond " + mixer.GetInputWeight(3));
        mixer.time = 1.5;
        mixer.state = 1;
        Debug.Log("time " + mixer.time + " state " + mixer.state);
        Debug.Log("input -1 " + (mixer.GetInput(-1) == null) + " input 9 " + (mixer.GetInput(9) == null));

        Playable.Disconnect(mixer, 1);
        Playable.Disconnect(mixer, 5);
        Debug.Log("after disconnect " + Names(mixer.GetInputs(), names) + " b feeds " + (b.GetOutput(0) == null ? "nothing" : names[b.GetOutput(0)]));
        var list = new List<Playable>(0);
        mixer.GetInputs(list);
        Debug.Log("list " + list.Count + " " + Names(list.ToArray(), names));
        Debug.Log("null list " + Try(() => { mixer.GetOutputs(null); return "nothing"; }));

        c.Dispose();
        Debug.Log("released c leaves " + Names(mixer.GetInputs(), names) + "; c now " + Try(() => c.inputCount));
        c.Dispose();
        mixer.ClearInputs();
        Debug.Log("cleared " + mixer.inputCount + " a feeds nothing " + (a.GetOutput(0) == null));

        mixer.Dispose();
        a.Dispose();
        b.Dispose();
        Application.Quit();
    }
}
