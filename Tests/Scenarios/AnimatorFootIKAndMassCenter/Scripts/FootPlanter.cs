using TolvaEngine;

// A humanoid of two layers: the base layer stands, the "Arms" layer over it holds the right arm
// raised. Its clips put the left foot's goal ahead of where the standing leg has it. First the
// base layer's mass centre places the body; then every layer's does; then the base layer moves to
// the state that pins the feet to their goals.
// LateUpdate, after the animator has written the bones, logs where the hips and the left foot went.
public class FootPlanter : MonoBehaviour
{
    Animator animator;
    int frame;

    static string Show(Vector3 v) { return v.x.ToString("F3") + " " + v.y.ToString("F3") + " " + v.z.ToString("F3"); }

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void Start()
    {
        animator = GetComponent<Animator>();
        Debug.Log("layers affect the mass centre: " + animator.layersAffectMassCenter);
    }

    void Update()
    {
        if (frame == 6)
        {
            animator.layersAffectMassCenter = true;
            Debug.Log("layers affect the mass centre: " + animator.layersAffectMassCenter);
        }
        if (frame == 11)
            animator.Play("Planted", 0);
    }

    void LateUpdate()
    {
        if (frame == 5 || frame == 10 || frame == 15)
        {
            Transform hips = animator.GetBoneTransform(HumanBodyBones.Hips);
            Transform leftFoot = animator.GetBoneTransform(HumanBodyBones.LeftFoot);
            Debug.Log("frame " + frame + " root at " + Show(transform.position));
            Debug.Log("frame " + frame + " hips at " + Show(hips.position));
            Debug.Log("frame " + frame + " left foot at " + Show(leftFoot.position));
        }
        if (frame == 15)
            Application.Quit();
        frame++;
    }
}
