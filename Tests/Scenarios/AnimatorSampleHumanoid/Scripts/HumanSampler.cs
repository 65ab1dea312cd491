using TolvaEngine;

// Poses a humanoid with AnimationClip.SampleAnimation outside the update: its clip raises the
// right arm by a muscle; the animator retargets the clip's human pose onto the bones at each time
// asked. A clip made by script has no muscle clip: the figure takes its own standing pose.
public class HumanSampler : MonoBehaviour
{
    public AnimationClip reach;
    Animator animator;

    static string Show(Vector3 v) { return v.x.ToString("F3") + " " + v.y.ToString("F3") + " " + v.z.ToString("F3"); }
    static string Show(Quaternion q) { return q.x.ToString("F3") + " " + q.y.ToString("F3") + " " + q.z.ToString("F3") + " " + q.w.ToString("F3"); }

    void Log(string what)
    {
        Transform shoulder = animator.GetBoneTransform(HumanBodyBones.RightShoulder);
        Transform rightArm = animator.GetBoneTransform(HumanBodyBones.RightUpperArm);
        Transform rightHand = animator.GetBoneTransform(HumanBodyBones.RightHand);
        Transform upperArm = animator.GetBoneTransform(HumanBodyBones.LeftUpperArm);
        Transform leftHand = animator.GetBoneTransform(HumanBodyBones.LeftHand);
        Debug.Log(what + ": right upper arm turned " + Show(rightArm.localRotation) +
                  ", right hand from its shoulder " + Show(shoulder.InverseTransformPoint(rightHand.position)) +
                  ", left hand from its upper arm " + Show(upperArm.InverseTransformPoint(leftHand.position)) + ", root at " + Show(transform.position));
    }

    void Start()
    {
        animator = GetComponent<Animator>();
        foreach (float time in new float[] {0.5f, 1.5f, 3.0f})
        {
            reach.SampleAnimation(gameObject, time);
            Log(reach.name + " at " + time.ToString("F1") + " s");
        }
        AnimationClip empty = new AnimationClip();
        empty.legacy = false;
        empty.SampleAnimation(gameObject, 1.0f);
        Log("a clip without muscles");
        Application.Quit();
    }
}
