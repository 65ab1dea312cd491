using System.Collections;
using TolvaEngine;

// Moves its object to a place and scales it there over a time, eased at both ends.
public class Tween : MonoBehaviour
{
    public Vector3 to = new Vector3(0f, 2f, 0f);
    public Vector3 toScale = Vector3.one * 1.5f;
    public float duration = 1f;

    void Start()
    {
        StartCoroutine(Run());
    }

    IEnumerator Run()
    {
        Vector3 from = transform.localPosition;
        Vector3 fromScale = transform.localScale;
        for (float time = 0f; time < duration; time += Time.deltaTime)
        {
            float t = Mathf.SmoothStep(0f, 1f, Mathf.Clamp01(time / duration));
            transform.localPosition = Vector3.Lerp(from, to, t);
            transform.localScale = Vector3.LerpUnclamped(fromScale, toScale, t);
            yield return null;
        }
        transform.localPosition = to;
        transform.localScale = toScale;
    }
}
