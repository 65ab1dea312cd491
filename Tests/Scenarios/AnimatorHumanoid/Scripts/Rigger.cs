using TolvaEngine;

// Drives a humanoid: its clip raises the right arm; in the IK pass of layer 0 the left hand is
// sent to a point beside the left upper arm and the left knee is bent by 90 degrees, in that of
// layer 2 the head looks at a point ahead.
// LateUpdate, after the animator has written the bones, logs where they went.
public class Rigger : MonoBehaviour
{
    static readonly Vector3 kReach = new Vector3(-0.25f, -0.3f, 0.15f);
    static readonly Vector3 kLookAt = new Vector3(0.0f, 1.6f, 2.0f);

    Animator animator;
    int frame;
    string passes = "";
    Vector3 target;

    static string Name(Transform t) { return t == null ? "none" : t.name; }
    static string Show(Vector3 v) { return v.x.ToString("F3") + " " + v.y.ToString("F3") + " " + v.z.ToString("F3"); }

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void Start()
    {
        animator = GetComponent<Animator>();
        Debug.Log("human " + animator.isHuman + ", left hand bone " + Name(animator.GetBoneTransform(HumanBodyBones.LeftHand)) +
                  ", head bone " + Name(animator.GetBoneTransform(HumanBodyBones.Head)) + ", jaw bone " + Name(animator.GetBoneTransform(HumanBodyBones.Jaw)));
    }

    void Update()
    {
        // Outside the IK pass goals take nothing.
        animator.SetIKPositionWeight(AvatarIKGoal.LeftHand, 1.0f);
        if (frame == 0)
            Debug.Log("outside the IK pass: weight " + animator.GetIKPositionWeight(AvatarIKGoal.LeftHand));
    }

    void OnAnimatorIK(int layer)
    {
        if (frame == 0)
            passes += " " + layer;
        if (layer == 0)
        {
            target = animator.GetBoneTransform(HumanBodyBones.LeftUpperArm).position + kReach;
            animator.SetIKPosition(AvatarIKGoal.LeftHand, target);
            animator.SetIKPositionWeight(AvatarIKGoal.LeftHand, 1.0f);
            animator.SetBoneLocalRotation(HumanBodyBones.LeftLowerLeg, Quaternion.AngleAxis(90.0f, Vector3.right));
            if (frame == 0)
                Debug.Log("in the IK pass of layer 0: weight " + animator.GetIKPositionWeight(AvatarIKGoal.LeftHand));
        }
        else
        {
            animator.SetLookAtPosition(kLookAt);
            animator.SetLookAtWeight(1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        }
    }

    void LateUpdate()
    {
        if (frame == 0)
            Debug.Log("OnAnimatorIK layers" + passes);
        if (frame == 14 || frame == 29)
        {
            Transform shoulder = animator.GetBoneTransform(HumanBodyBones.RightShoulder);
            Transform rightHand = animator.GetBoneTransform(HumanBodyBones.RightHand);
            Transform upperArm = animator.GetBoneTransform(HumanBodyBones.LeftUpperArm);
            Transform leftHand = animator.GetBoneTransform(HumanBodyBones.LeftHand);
            Transform head = animator.GetBoneTransform(HumanBodyBones.Head);
            Debug.Log("frame " + frame + " right hand from its shoulder " + Show(shoulder.InverseTransformPoint(rightHand.position)));
            Debug.Log("frame " + frame + " left hand from its upper arm " + Show(leftHand.position - upperArm.position) + ", off its target " +
                      (leftHand.position - target).magnitude.ToString("F3"));
            Debug.Log("frame " + frame + " root at " + Show(transform.position));
            Transform upperLeg = animator.GetBoneTransform(HumanBodyBones.LeftUpperLeg);
            Debug.Log("frame " + frame + " left foot from its upper leg " + Show(upperLeg.InverseTransformPoint(animator.GetBoneTransform(HumanBodyBones.LeftFoot).position)));
            Vector3 look = -head.up;
            Debug.Log("frame " + frame + " head looks " + Vector3.Angle(look, kLookAt - head.position).ToString("F1") + " degrees off the point");
        }
        if (frame == 29)
            Application.Quit();
        frame++;
    }
}
