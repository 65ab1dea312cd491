using System;
using System.Globalization;
using TolvaEngine;

// A tween as games write one, then every member of AnimationCurve and Keyframe.
public class Tween : MonoBehaviour
{
    public AnimationCurve ease = AnimationCurve.EaseInOut(0f, 0f, 2f, 10f);

    static string F(float value) { return value.ToString("F4", CultureInfo.InvariantCulture); }
    static string K(Keyframe key) { return "(" + F(key.time) + " " + F(key.value) + " " + F(key.inTangent) + " " + F(key.outTangent) + ")"; }

    static string Keys(AnimationCurve curve)
    {
        string text = curve.length + " keys";
        foreach (Keyframe key in curve.keys)
            text += " " + K(key);
        return text;
    }

    void Start()
    {
        Debug.Log("Ease " + F(ease.Evaluate(0.5f)) + " " + F(ease.Evaluate(1f)) + " " + F(ease.Evaluate(3f)) + " over " + ease[ease.length - 1].time);
        AnimationCurve line = AnimationCurve.Linear(0f, 0f, 4f, 2f);
        Debug.Log("Linear " + F(line.Evaluate(1f)) + " " + Keys(line));
        Debug.Log("Constant " + F(AnimationCurve.Constant(0f, 1f, 3f).Evaluate(0.7f)) + " one key " + Keys(AnimationCurve.Linear(1f, 5f, 1f, 6f)));

        AnimationCurve built = new AnimationCurve(new Keyframe(1f, 1f, 2f, 2f), new Keyframe(0f, 0f));
        Debug.Log("Built " + Keys(built) + " empty " + new AnimationCurve().length);

        AnimationCurve edited = AnimationCurve.Linear(0f, 0f, 1f, 1f);
        Debug.Log("AddKey " + edited.AddKey(0.5f, 0.25f) + " " + Keys(edited));
        Debug.Log("AddKey taken " + edited.AddKey(new Keyframe(0.5f, 9f)) + " free " + edited.AddKey(new Keyframe(2f, 1f, 0f, 0f)));
        Debug.Log("MoveKey " + edited.MoveKey(1, new Keyframe(0.75f, 0.5f)) + " " + K(edited[1]));
        edited.RemoveKey(0);
        Debug.Log("RemoveKey " + Keys(edited));
        try
        {
            edited.RemoveKey(5);
        }
        catch (IndexOutOfRangeException e)
        {
            Debug.Log("RemoveKey past the keys raises " + e.Message);
        }

        AnimationCurve hill = new AnimationCurve(new Keyframe(0f, 0f), new Keyframe(1f, 1f), new Keyframe(2f, 0f));
        hill.SmoothTangents(1, 0f);
        string even = F(hill[1].inTangent);
        hill.SmoothTangents(1, 1f);
        Debug.Log("SmoothTangents " + even + " " + F(hill[1].outTangent));

        AnimationCurve wrapped = AnimationCurve.Linear(0f, 0f, 1f, 1f);
        Debug.Log("Wrap modes " + wrapped.preWrapMode + " " + wrapped.postWrapMode + " " + F(wrapped.Evaluate(1.25f)));
        wrapped.preWrapMode = WrapMode.Loop;
        wrapped.postWrapMode = WrapMode.PingPong;
        Debug.Log("Wrap modes " + wrapped.preWrapMode + " " + wrapped.postWrapMode + " " + F(wrapped.Evaluate(-0.25f)) + " " + F(wrapped.Evaluate(1.25f)));

        Keyframe moved = new Keyframe(0f, 0f);
        moved.time = 3f;
        moved.value = 4f;
        moved.inTangent = -1f;
        moved.outTangent = 1f;
        wrapped.keys = new Keyframe[] { new Keyframe(2f, 1f), moved, new Keyframe(float.NaN, 1f), new Keyframe(1f, 2f) };
        Debug.Log("Keys set " + Keys(wrapped));
        Application.Quit();
    }
}
