using System.Globalization;
using TolvaEngine;

// The 2D world's coin drops from rest onto its tray. The 2D bodies move by semi-implicit Euler
// steps (the velocity gains g dt, then the position moves by the new velocity times dt), so after
// n fixed steps it has fallen g dt^2 n (n + 1) / 2; the coin logs its fall after 25 steps, and the
// tray it lands on.
public class SampleCoin : MonoBehaviour
{
    const string kPart = "SampleCoin";
    const int kSteps = 25;
    float m_StartHeight;
    int m_Steps;
    bool m_Fell;

    void Awake()
    {
        SampleProgress.Expect(kPart);
    }

    void Start()
    {
        m_StartHeight = transform.position.y;
    }

    void FixedUpdate()
    {
        if (m_Fell || ++m_Steps <= kSteps)
            return;
        // The 25th step has moved the coin by the time this 26th FixedUpdate runs.
        m_Fell = true;
        float dt = Time.fixedDeltaTime;
        float expected = -Physics2D.gravity.y * dt * dt * kSteps * (kSteps + 1) / 2f;
        float fell = m_StartHeight - GetComponent<Rigidbody2D>().position.y;
        Debug.Log(kPart + ": fell " + fell.ToString("F3", CultureInfo.InvariantCulture) + " in " + kSteps + " steps, g dt^2 n (n + 1) / 2 " +
                  (Mathf.Abs(fell - expected) < 0.001f));
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        SampleProgress.Report(kPart, "landed on the " + collision.gameObject.name);
    }
}
