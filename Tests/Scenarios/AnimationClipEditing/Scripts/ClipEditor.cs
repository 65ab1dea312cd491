using TolvaEngine;

// Builds a legacy clip at run time: curves set on transform properties and on a component's
// property lengthen it, misuse is refused with its message, and cleared curves leave the default
// range of one second.
public class ClipEditor : MonoBehaviour
{
    static AnimationCurve Ramp(float from, float to)
    {
        AnimationCurve curve = new AnimationCurve();
        curve.AddKey(from, 0);
        curve.AddKey(to, 1);
        return curve;
    }

    void Start()
    {
        AnimationClip clip = new AnimationClip();
        Debug.Log("new clip: length " + clip.length + ", legacy " + clip.legacy);
        clip.SetCurve("Arm", typeof(Transform), "localPosition.x", Ramp(0, 1));
        Debug.Log("after a curve on a clip the animator plays: length " + clip.length);

        clip.legacy = true;
        clip.SetCurve("Arm", typeof(Transform), "localPosition.x", Ramp(2, 5));
        Debug.Log("position from 2 to 5 s: range " + clip.startTime + " to " + clip.stopTime + ", length " + clip.length);
        clip.SetCurve("Arm", typeof(Transform), "localRotation.w", Ramp(0, 6));
        Debug.Log("rotation to 6 s: length " + clip.length);
        clip.SetCurve("Arm", typeof(Transform), "localScale.q", Ramp(0, 7));
        clip.SetCurve("Arm", typeof(Transform), "localRotation.x", null);
        clip.SetCurve("Arm", typeof(Material), "_Color.r", Ramp(0, 8));
        Debug.Log("after refused edits: length " + clip.length);
        clip.SetCurve("Arm", typeof(Transform), "localRotation", null);
        Debug.Log("rotation removed: length " + clip.length);
        clip.SetCurve("Arm", typeof(Light), "m_Intensity", Ramp(1, 9));
        Debug.Log("light intensity to 9 s: length " + clip.length);
        clip.EnsureQuaternionContinuity();
        clip.ClearCurves();
        Debug.Log("cleared: range " + clip.startTime + " to " + clip.stopTime + ", length " + clip.length);
        Application.Quit();
    }
}
