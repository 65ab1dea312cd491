using TolvaEngine;

// One game object per wrap mode, each playing its own legacy clip made here: x from 0 to 1 over
// 1 s, with an event at 0.51 s and one at the clip's end. A sixth object only animates while one
// of its renderers is seen, and none is. After 2.5 s the table of events, positions and states.
public class WrapModeTable : MonoBehaviour
{
    static readonly WrapMode[] kModes = { WrapMode.Default, WrapMode.Once, WrapMode.Loop, WrapMode.PingPong, WrapMode.ClampForever };
    Animation[] players = new Animation[kModes.Length];
    Animation culled;
    int frame;

    static AnimationClip MakeClip(WrapMode mode)
    {
        AnimationClip clip = new AnimationClip();
        clip.legacy = true;
        AnimationCurve curve = new AnimationCurve();
        curve.AddKey(new Keyframe(0, 0, 1, 1));
        curve.AddKey(new Keyframe(1, 1, 1, 1));
        clip.SetCurve("", typeof(Transform), "localPosition.x", curve);
        clip.wrapMode = mode;
        AnimationEvent middle = new AnimationEvent();
        middle.time = 0.51f;
        middle.functionName = "OnMiddle";
        clip.AddEvent(middle);
        AnimationEvent end = new AnimationEvent();
        end.time = 1.0f;
        end.functionName = "OnEnd";
        clip.AddEvent(end);
        return clip;
    }

    static Animation MakePlayer(string name, WrapMode mode)
    {
        GameObject go = new GameObject(name);
        go.AddComponent<EventCounter>();
        Animation anim = go.AddComponent<Animation>();
        anim.AddClip(MakeClip(mode), "Move");
        return anim;
    }

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void Start()
    {
        for (int i = 0; i < kModes.Length; ++i)
        {
            players[i] = MakePlayer("Mode " + (int)kModes[i], kModes[i]);
            players[i].Play("Move");
        }
        culled = MakePlayer("Culled", WrapMode.Loop);
        culled.gameObject.AddComponent<MeshRenderer>();
        culled.cullingType = AnimationCullingType.BasedOnRenderers;
        Debug.Log("culling type " + culled.cullingType + ", only if visible " + culled.animateOnlyIfVisible);
        culled.Play("Move");
    }

    void LateUpdate()
    {
        if (frame == 75)
        {
            for (int i = 0; i < kModes.Length; ++i)
                Log(players[i]);
            Log(culled);
            Application.Quit();
        }
        frame++;
    }

    static void Log(Animation anim)
    {
        EventCounter counter = anim.GetComponent<EventCounter>();
        Debug.Log(anim.gameObject.name + ": middle " + counter.middles + ", end " + counter.ends + ", x " +
                  anim.transform.localPosition.x.ToString("F2") + ", playing " + anim.isPlaying);
    }
}
