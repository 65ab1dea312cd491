using TolvaEngine;

// Poses the child "Arm" of an animator-driven rig with clips outside the update: a clip the
// animator samples through its own bindings, a legacy clip it leaves to the clip's curves, and
// the first clip again on a hierarchy without an animator. Then checks, frames later, that the
// animator's own update moved only what its controller animates.
public class ClipSampler : MonoBehaviour
{
    public Transform cube;
    public Transform arm;
    public GameObject plain;
    public Transform plainArm;
    public AnimationClip lift;
    public AnimationClip legacyLift;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    static string Y(Transform t)
    {
        return t.localPosition.y.ToString("F3");
    }

    void Sample(AnimationClip clip, GameObject target, Transform shown, float time)
    {
        clip.SampleAnimation(target, time);
        Debug.Log(clip.name + " on " + target.name + " at " + time.ToString("F2") + " s: arm y " + Y(shown));
    }

    void Start()
    {
        lift.wrapMode = WrapMode.Loop;
        legacyLift.wrapMode = WrapMode.Loop;
        Sample(lift, gameObject, arm, 0.5f);
        Sample(lift, gameObject, arm, 1.25f);
        Sample(lift, gameObject, arm, 3.0f);
        Sample(lift, gameObject, arm, -1.0f);
        Sample(lift, plain, plainArm, 3.0f);
        Sample(legacyLift, gameObject, arm, 3.0f);
        Sample(lift, gameObject, arm, 0.75f);
    }

    void LateUpdate()
    {
        if (frame == 14)
        {
            Debug.Log("frame 14: cube x " + cube.localPosition.x.ToString("F3") + ", arm y " + Y(arm));
            Application.Quit();
        }
        frame++;
    }
}
