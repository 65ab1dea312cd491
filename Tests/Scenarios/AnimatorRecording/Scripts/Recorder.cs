using TolvaEngine;

// Records the animator beside it for a second, plays two frames of it backwards at speed -1, then
// plays the recording back at chosen times and logs the animated cube against what it was when
// that moment was recorded; then records a ring of two frames at half speed, asks for too many
// frames, and plays a state in seconds. A walker (which applies its clip's root motion) logs where
// it stands instead, and stops after its playback.
public class Recorder : MonoBehaviour
{
    public Transform cube;
    public bool walker;
    Animator animator;
    float[] recorded = new float[32];
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
        animator = GetComponent<Animator>();
    }

    float Watched()
    {
        return walker ? transform.position.z : cube.localPosition.x;
    }

    void Log(string what)
    {
        Debug.Log((walker ? "walker " : "") + what + (walker ? " z " : " cube ") + Watched().ToString("F4"));
    }

    void Update()
    {
        frame++;
        if (frame == 1)
        {
            animator.StartRecording(0);
            Debug.Log("recording " + animator.recorderMode + " start " + animator.recorderStartTime + " playback " + animator.playbackTime);
        }
        else if (frame == 31)
            animator.speed = -1f;
        else if (frame == 33)
        {
            animator.speed = 1f;
            animator.StopRecording();
            Debug.Log("recorded " + animator.recorderMode + " start " + animator.recorderStartTime.ToString("F4") + " stop " + animator.recorderStopTime.ToString("F4"));
            animator.StartPlayback();
            animator.playbackTime = 0.5f;
        }
        else if (frame == 34)
            animator.playbackTime = 0.25f;
        else if (frame == 36)
            animator.playbackTime = 5f;
        else if (frame == 37)
            animator.playbackTime = -1f;
        else if (frame == 38)
        {
            animator.StopPlayback();
            Debug.Log((walker ? "walker " : "") + "stopped " + animator.recorderMode + " playback " + animator.playbackTime);
            if (walker)
            {
                enabled = false;
                return;
            }
            animator.speed = 0.5f;
            animator.StartRecording(2);
        }
        else if (frame == 41)
        {
            animator.StopRecording();
            animator.speed = 1f;
            Debug.Log("ring start " + animator.recorderStartTime.ToString("F4") + " stop " + animator.recorderStopTime.ToString("F4"));
            animator.StartRecording(20000);
        }
        else if (frame == 42)
        {
            animator.StopRecording();
            animator.PlayInFixedTime("Slide", 0, 0.6f);
        }
        else if (frame == 43)
            Application.Quit();
    }

    void LateUpdate()
    {
        if (frame <= 30)
            recorded[frame] = Watched();
        if (frame == 16 || frame == 8 || frame == 29 || frame == 28)
            Log("recording frame " + frame);
        else if (frame == 31 || frame == 32)
            Log("backwards " + animator.recorderMode + " recorded " + recorded[60 - frame].ToString("F4"));
        else if (frame == 33)
            Log("playback " + animator.playbackTime.ToString("F4") + " recorded " + recorded[16].ToString("F4"));
        else if (frame >= 34 && frame <= 37)
            Log("playback " + animator.playbackTime.ToString("F4"));
        else if (frame == 42)
        {
            AnimatorStateInfo state = animator.GetCurrentAnimatorStateInfo(0);
            Log("fixed time " + state.normalizedTime.ToString("F4"));
        }
    }
}
