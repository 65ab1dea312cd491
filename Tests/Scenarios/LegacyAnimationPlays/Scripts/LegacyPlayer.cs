using System.Collections;
using TolvaEngine;

// Plays two legacy clips on the child cube: Slide alone, a cross-fade to Rise, then Slide again
// with Rise queued behind it; logs the cube's position after the animation pass (LateUpdate
// comes after it). Then poses a second hierarchy with a clip outside the update.
public class LegacyPlayer : MonoBehaviour
{
    public Transform cube;
    public GameObject pose;
    public Transform poseCube;
    Animation anim;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void Start()
    {
        anim = GetComponent<Animation>();
        Debug.Log("states " + anim.GetClipCount() + ", playing " + anim.isPlaying);
        Debug.Log("play of a missing state: " + anim.Play("Missing"));
        Debug.Log("play Slide: " + anim.Play("Slide"));
        IEnumerator states = anim.GetEnumerator();
        try
        {
            Debug.Log("state before the first " + states.Current);
        }
        catch (System.Exception e)
        {
            Debug.Log("caught " + e.GetType().Name + ": " + e.Message);
        }
        foreach (AnimationState state in anim)
            Debug.Log("state " + state.name + " length " + state.length + " enabled " + state.enabled);
    }

    void Update()
    {
        if (frame == 15)
            anim.CrossFade("Rise", 0.3f);
        if (frame == 31)
        {
            anim.Play("Slide");
            AnimationState queued = anim.PlayQueued("Rise");
            Debug.Log("queued " + queued.name + " enabled " + queued.enabled);
        }
    }

    void LateUpdate()
    {
        if (frame == 0 || frame == 10 || frame == 15 || frame == 19 || frame == 30 || frame == 61 || frame == 91)
        {
            Vector3 p = cube.localPosition;
            Debug.Log("frame " + frame + " cube " + p.x.ToString("F3") + " " + p.y.ToString("F3") + " " + p.z.ToString("F3") +
                      " playing Slide " + anim.IsPlaying("Slide") + " Rise " + anim.IsPlaying("Rise"));
        }
        if (frame == 91)
        {
            AnimationClip slide = anim["Slide"].clip;
            slide.SampleAnimation(pose, 0.75f);
            Debug.Log("sampled at 0.75 s: " + poseCube.localPosition.x.ToString("F3"));
            slide.wrapMode = WrapMode.Loop;
            slide.SampleAnimation(pose, 2.25f);
            Debug.Log("sampled looping at 2.25 s: " + poseCube.localPosition.x.ToString("F3"));
            AnimationClip glow = new AnimationClip();
            glow.legacy = true;
            AnimationCurve ramp = new AnimationCurve();
            ramp.AddKey(new Keyframe(0, 0, 4, 4));
            ramp.AddKey(new Keyframe(1, 4, 4, 4));
            glow.SetCurve("Cube", typeof(Light), "m_Intensity", ramp);
            Light light = poseCube.gameObject.AddComponent<Light>();
            glow.SampleAnimation(pose, 0.25f);
            Debug.Log("light intensity sampled at 0.25 s: " + light.intensity.ToString("F3"));
            Application.Quit();
        }
        frame++;
    }
}
