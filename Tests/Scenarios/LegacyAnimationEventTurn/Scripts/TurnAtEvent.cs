using TolvaEngine;

// A looping legacy clip moves the object's x from 0 to 1 over 1 s and has one event at 0.52 s.
// The second time the event comes, its handler turns the state round; the state then runs back
// from the event, on the pass it reached it in.
public class TurnAtEvent : MonoBehaviour
{
    Animation anim;
    int frame;
    int calls;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void Start()
    {
        AnimationClip clip = new AnimationClip();
        clip.legacy = true;
        AnimationCurve curve = new AnimationCurve();
        curve.AddKey(new Keyframe(0, 0, 1, 1));
        curve.AddKey(new Keyframe(1, 1, 1, 1));
        clip.SetCurve("", typeof(Transform), "localPosition.x", curve);
        clip.wrapMode = WrapMode.Loop;
        AnimationEvent e = new AnimationEvent();
        e.time = 0.52f;
        e.functionName = "OnMark";
        clip.AddEvent(e);
        anim = GetComponent<Animation>();
        anim.AddClip(clip, "Move");
        anim.Play("Move");
    }

    void OnMark()
    {
        calls++;
        Debug.Log("mark " + calls + " at frame " + frame);
        if (calls == 2)
            anim["Move"].speed = -1;
    }

    void LateUpdate()
    {
        if (frame == 46 || frame == 56)
            Debug.Log("frame " + frame + ": time " + anim["Move"].time.ToString("F3") + ", x " + transform.localPosition.x.ToString("F3"));
        if (frame == 56)
            Application.Quit();
        frame++;
    }
}
