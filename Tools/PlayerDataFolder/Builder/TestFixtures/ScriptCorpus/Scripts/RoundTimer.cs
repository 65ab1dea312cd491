using TolvaEngine;

// A round of a fixed length: ticks every second, warns near the end and ends the round.
public class RoundTimer : MonoBehaviour
{
    public float roundLength = 90f;
    public float warnAt = 10f;

    float startedAt;
    bool warned;

    void OnEnable()
    {
        startedAt = Time.time;
        warned = false;
        InvokeRepeating("Tick", 1f, 1f);
        Invoke("EndRound", roundLength);
    }

    void OnDisable()
    {
        CancelInvoke();
    }

    public float Remaining { get { return Mathf.Max(0f, roundLength - (Time.time - startedAt)); } }

    void Tick()
    {
        int seconds = Mathf.CeilToInt(Remaining);
        if (!warned && Remaining <= warnAt)
        {
            warned = true;
            Debug.LogWarningFormat("{0} seconds left", seconds);
        }
    }

    void EndRound()
    {
        int minutes = Mathf.FloorToInt(roundLength / 60f);
        int seconds = Mathf.RoundToInt(roundLength % 60f);
        Debug.LogFormat("Round over after {0}:{1:00}", minutes, seconds);
        enabled = false;
    }
}
