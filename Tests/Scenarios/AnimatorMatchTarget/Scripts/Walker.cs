using TolvaEngine;

// A humanoid that stands for half a second and then walks ahead at 1 metre per second.
// While it stands, its head looks at a point 45 degrees off its own downward look (a metre below
// and ahead of where it stands unturned) with the look-at weights of each frame. Then matches
// move its root onto targets: the first runs its window to the end, the second is interrupted
// where it stands, the third is completed at once, and so is a fourth before its window opens; a
// fifth brings the body onto a point.
// LateUpdate, after the animator has moved the root, logs where it went.
public class Walker : MonoBehaviour
{
    static readonly Vector3 kLookOffset = new Vector3(0.0f, -1.0f, 1.0f);

    Animator animator;
    int frame;
    Quaternion[] tableTurn;
    Vector3 lookAt;

    static float Tidy(float v) { return Mathf.Abs(v) < 0.0005f ? 0.0f : v; }
    static string Show(Vector3 v) { return Tidy(v.x).ToString("F3") + " " + Tidy(v.y).ToString("F3") + " " + Tidy(v.z).ToString("F3"); }
    static string Yes(bool b) { return b ? "True" : "False"; }

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void Start()
    {
        animator = GetComponent<Animator>();
    }

    static MatchTargetWeightMask Mask(float x, float y, float z, float rotation)
    {
        return new MatchTargetWeightMask(new Vector3(x, y, z), rotation);
    }

    void Update()
    {
        if (frame == 20)
            animator.MatchTarget(new Vector3(0.4f, 0.5f, 2.0f), Quaternion.AngleAxis(90.0f, Vector3.up), AvatarTarget.Root, Mask(1, 0, 1, 1), 0.125f, 0.3025f);
        if (frame == 60)
            animator.MatchTarget(new Vector3(1.5f, 0.0f, 3.05f), Quaternion.AngleAxis(90.0f, Vector3.up), AvatarTarget.Root, Mask(1, 1, 1, 0), 0.3525f, 0.5025f);
        if (frame == 75)
            animator.InterruptMatchTarget(false);
        if (frame == 95)
            animator.MatchTarget(new Vector3(3.0f, 0.5f, 2.0f), Quaternion.AngleAxis(180.0f, Vector3.up), AvatarTarget.Root, Mask(1, 0, 1, 0.5f), 0.5425f, 0.7025f);
        // A second match while one is pending is ignored.
        if (frame == 96)
            animator.MatchTarget(new Vector3(-5.0f, 0.0f, -5.0f), Quaternion.identity, AvatarTarget.Root, Mask(1, 1, 1, 1), 0.55f, 0.6f);
        if (frame == 110)
        {
            animator.InterruptMatchTarget();
            Debug.Log("frame 110 after InterruptMatchTarget(true): matching " + Yes(animator.isMatchingTarget));
        }
        // Completed before its window opens, a match lands at once as well.
        if (frame == 113)
            animator.MatchTarget(new Vector3(4.0f, 0.0f, 1.0f), Quaternion.identity, AvatarTarget.Root, Mask(1, 0, 1, 0), 0.75f, 0.8025f);
        if (frame == 114)
            animator.InterruptMatchTarget(true);
        if (frame == 115)
        {
            // A window already past on a state that does not loop is ignored; one whose start has
            // passed but not its end starts at once. This one brings the body, not the root, onto a
            // point (its x and z).
            animator.MatchTarget(new Vector3(-5.0f, 0.0f, -5.0f), Quaternion.identity, AvatarTarget.Root, Mask(1, 1, 1, 1), 0.5f, 0.6f);
            Debug.Log("frame 115 a match of a window already past: matching " + Yes(animator.isMatchingTarget));
            animator.MatchTarget(new Vector3(3.5f, 1.2f, 1.0f), Quaternion.identity, AvatarTarget.Body, Mask(1, 0, 1, 0), 0.6f, 0.7525f);
        }
    }

    void OnAnimatorIK(int layer)
    {
        if (frame > 6)
            return;
        animator.SetLookAtPosition(lookAt);
        if (frame == 0)
            animator.SetLookAtWeight(0.0f);
        else if (frame == 1)
            animator.SetLookAtWeight(1.0f);
        else if (frame == 2)
            animator.SetLookAtWeight(1.0f, 0.0f, 0.0f);
        else if (frame == 3)
            animator.SetLookAtWeight(0.5f, 0.0f, 2.0f);
        else if (frame == 4)
            animator.SetLookAtWeight(0.5f, 1.0f, 0.5f, 0.0f, 0.7f);
        else if (frame == 5)
            animator.SetLookAtWeight(1.0f, 0.5f, 0.25f, 0.0f, 0.7f);
        else
            animator.SetLookAtWeight(1.0f, 1.0f, 0.5f, 0.0f, 0.7f);
    }

    // The rotations the look-at gives the spine, chest, neck and head.
    Quaternion[] Turn()
    {
        HumanBodyBones[] bones = { HumanBodyBones.Spine, HumanBodyBones.Chest, HumanBodyBones.Neck, HumanBodyBones.Head };
        Quaternion[] turn = new Quaternion[bones.Length];
        for (int i = 0; i < bones.Length; ++i)
            turn[i] = animator.GetBoneTransform(bones[i]).rotation;
        return turn;
    }

    static bool Same(Quaternion[] a, Quaternion[] b)
    {
        for (int i = 0; i < a.Length; ++i)
            if (Quaternion.Angle(a[i], b[i]) > 0.01f)
                return false;
        return true;
    }

    void LateUpdate()
    {
        if (frame <= 6)
        {
            Transform head = animator.GetBoneTransform(HumanBodyBones.Head);
            if (frame == 0)
                lookAt = head.position + kLookOffset;
            if (frame <= 3)
                Debug.Log("frame " + frame + " head looks " + Vector3.Angle(-head.up, lookAt - head.position).ToString("F1") + " degrees off the point");
            if (frame == 4)
                tableTurn = Turn();
            if (frame == 5 || frame == 6)
                Debug.Log("frame " + frame + " turns as the weights (0.5, 1, 0.5, 0, 0.7): " + Yes(Same(tableTurn, Turn())));
        }
        if (frame == 20 || frame == 35 || frame == 53 || frame == 59 || frame == 74 || frame == 75 || frame == 80 || frame == 101 || frame == 110 || frame == 113 || frame == 114)
            Debug.Log("frame " + frame + " root at " + Show(transform.position) + " facing " + Tidy(transform.eulerAngles.y).ToString("F1") +
                      ", matching " + Yes(animator.isMatchingTarget));
        if (frame == 35)
            Debug.Log("frame 35 target " + Show(animator.targetPosition));
        if (frame == 122 || frame == 134 || frame == 140)
        {
            Vector3 body = animator.bodyPosition;
            Debug.Log("frame " + frame + " body at x " + Tidy(body.x).ToString("F3") + " z " + Tidy(body.z).ToString("F3") + ", matching " + Yes(animator.isMatchingTarget));
        }
        if (frame == 140)
            Application.Quit();
        frame++;
    }
}
