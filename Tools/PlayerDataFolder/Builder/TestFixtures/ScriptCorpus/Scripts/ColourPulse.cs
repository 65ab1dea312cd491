using TolvaEngine;

// Pulses its renderer's colour between two colours, and fades it out as its health drops.
public class ColourPulse : MonoBehaviour
{
    public Color from = Color.white;
    public Color to = new Color(1f, 0.3f, 0.2f);
    public float period = 1.5f;

    Renderer body;
    Health health;

    void Start()
    {
        body = GetComponent<Renderer>();
        health = GetComponent<Health>();
    }

    void Update()
    {
        if (body == null)
            return;
        float t = Mathf.PingPong(Time.time / period, 1f);
        Color colour = Color.Lerp(from, to, Mathf.SmoothStep(0f, 1f, t));
        if (health != null)
            colour.a = Mathf.Lerp(0.2f, 1f, health.Fraction);
        body.material.color = colour;
    }
}
