using TolvaEngine;

// Records a walker that applies its clip's root motion, replays two frames backwards, then plays
// the recording back at chosen times and logs where the walker stands against where it stood when
// that moment was recorded.
public class WalkerRecorder : MonoBehaviour
{
    Animator animator;
    float[] recorded = new float[32];
    int frame;

    void Awake()
    {
        animator = GetComponent<Animator>();
    }

    void Log(string what)
    {
        Debug.Log("walker " + what + " z " + transform.position.z.ToString("F4"));
    }

    void Update()
    {
        frame++;
        if (frame == 1)
            animator.StartRecording(0);
        else if (frame == 31)
            animator.speed = -1f;
        else if (frame == 33)
        {
            animator.speed = 1f;
            animator.StopRecording();
            animator.StartPlayback();
            animator.playbackTime = 0.5f;
        }
        else if (frame == 34)
            animator.playbackTime = 0.25f;
        else if (frame == 36)
            animator.playbackTime = 5f;
        else if (frame == 37)
            animator.StopPlayback();
    }

    void LateUpdate()
    {
        if (frame <= 30)
            recorded[frame] = transform.position.z;
        if (frame == 8 || frame == 16 || frame == 29 || frame == 30)
            Log("recording frame " + frame);
        else if (frame == 31 || frame == 32)
            Log("backwards recorded " + recorded[60 - frame].ToString("F4"));
        else if (frame == 33)
            Log("playback 0.5000 recorded " + recorded[16].ToString("F4"));
        else if (frame >= 34 && frame <= 36)
            Log("playback " + animator.playbackTime.ToString("F4"));
    }
}
