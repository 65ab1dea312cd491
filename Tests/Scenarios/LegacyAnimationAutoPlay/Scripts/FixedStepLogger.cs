using TolvaEngine;

// The default clip plays by itself from the start, advanced in the fixed steps: the cube's x
// follows the fixed clock (x = 2t for the clip's straight keys), not the frame clock.
public class FixedStepLogger : MonoBehaviour
{
    public Transform cube;
    Animation anim;
    float startFixedTime;
    int frame;
    int fixedSteps;

    void Awake()
    {
        Time.captureFramerate = 30;
        Time.fixedDeltaTime = 0.05f;
    }

    void Start()
    {
        anim = GetComponent<Animation>();
        startFixedTime = Time.fixedTime;
        Debug.Log("playing " + anim.IsPlaying("Slide") + " automatically " + anim.playAutomatically + ", physics " + anim.animatePhysics +
                  ", time " + anim["Slide"].time);
    }

    void FixedUpdate()
    {
        fixedSteps++;
    }

    void LateUpdate()
    {
        if (frame == 20)
        {
            float expected = 2.0f * (Time.fixedTime - startFixedTime);
            Debug.Log("fixed steps " + fixedSteps + ", x " + cube.localPosition.x.ToString("F3") + ", 2 x fixed time since start " + expected.ToString("F3"));
            anim.animatePhysics = false;
        }
        if (frame == 30)
        {
            Debug.Log("per frame now: x " + cube.localPosition.x.ToString("F3"));
            Application.Quit();
        }
        frame++;
    }
}
