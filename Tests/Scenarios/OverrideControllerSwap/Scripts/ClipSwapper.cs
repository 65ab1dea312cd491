using TolvaEngine;

// Plays an override controller whose base controller moves the cube with "Walk", then swaps
// "Run" in from the script and logs where the cube is before and after.
public class ClipSwapper : MonoBehaviour
{
    public AnimatorOverrideController overrides;
    public AnimationClip run;
    public Transform cube;
    int frame;

    static string Names(AnimationClip[] clips)
    {
        string names = clips.Length.ToString();
        foreach (AnimationClip clip in clips)
            names += " " + (clip == null ? "none" : clip.name);
        return names;
    }

    void Start()
    {
        Debug.Log("Base controller set " + (overrides.runtimeAnimatorController != null) + ", originals " + Names(overrides.runtimeAnimatorController.animationClips) +
                  ", Walk plays " + overrides["Walk"].name);
        AnimatorOverrideController fresh = new AnimatorOverrideController();
        Debug.Log("A new override controller has a base " + (fresh.runtimeAnimatorController != null) + " and clips " + fresh.clips.Length);
    }

    void LateUpdate()
    {
        ++frame;
        if (frame == 2)
        {
            Debug.Log("Walking: cube at " + cube.localPosition.ToString("F2"));
            overrides["Walk"] = run;
            Debug.Log("Walk now plays " + overrides["Walk"].name + ", clips " + Names(overrides.animationClips));
        }
        else if (frame == 5)
        {
            Debug.Log("Running: cube at " + cube.localPosition.ToString("F2"));
            overrides["Walk"] = null;
            Debug.Log("Cleared: Walk plays " + overrides["Walk"].name);
        }
        else if (frame == 8)
        {
            Debug.Log("Walking again: cube at " + cube.localPosition.ToString("F2"));
            Application.Quit();
        }
    }
}
