using TolvaEngine;

// Reads three loaded clips: a legacy one whose range runs from its first curve key to its last
// event, one with a muscle clip whose length is the muscle clip's own, and one described by its
// curves alone, whose muscle clip the data builder made; then refuses a frame rate of 0.
public class ClipReader : MonoBehaviour
{
    public AnimationClip wave;
    public AnimationClip run;
    public AnimationClip bob;

    static void Show(AnimationClip clip)
    {
        Debug.Log(clip.name + ": length " + clip.length + ", range " + clip.startTime + " to " + clip.stopTime +
                  ", frame rate " + clip.frameRate + ", wrap mode " + clip.wrapMode + ", legacy " + clip.legacy +
                  ", human " + clip.humanMotion);
    }

    static void Describe(AnimationEvent[] events)
    {
        string text = "events in order:";
        foreach (AnimationEvent e in events)
            text += " " + e.functionName + "@" + e.time;
        Debug.Log(text);
    }

    void Start()
    {
        Show(wave);
        Show(run);
        Show(bob);
        wave.frameRate = 0;
        Debug.Log("after a frame rate of 0: " + wave.frameRate);
        wave.wrapMode = WrapMode.PingPong;
        Debug.Log("wrap mode now " + wave.wrapMode);

        AnimationEvent[] events = wave.events;
        Debug.Log("events: " + events.Length + ", " + events[0].functionName + " at " + events[0].time + " with " +
                  events[0].stringParameter + " and " + events[0].intParameter);
        AnimationEvent early = new AnimationEvent();
        early.time = 2.5f;
        early.functionName = "OnEarly";
        wave.AddEvent(early);
        AnimationEvent late = new AnimationEvent();
        late.time = 4;
        late.functionName = "OnLate";
        late.floatParameter = 0.5f;
        wave.AddEvent(late);
        Describe(wave.events);
        Debug.Log("length with an event at 4 s: " + wave.length);
        AnimationEvent[] reordered = { late, early };
        wave.events = reordered;
        Describe(wave.events);
        Application.Quit();
    }
}
