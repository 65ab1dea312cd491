using TolvaEngine;

// Waits, on the game clock, for the moving trail to run out and take its object with it; the
// trail that never moved must still be there.
public class Watcher : MonoBehaviour
{
    public GameObject comet;
    public GameObject still;
    int frames;
    float goneAt = -1;

    void Update()
    {
        ++frames;
        if (frames == 1)
        {
            TrailRenderer trail = comet.GetComponent<TrailRenderer>();
            Debug.Log("comet trail: time " + trail.time + ", widths " + trail.startWidth + " " + trail.endWidth + ", autodestruct " + trail.autodestruct);
        }
        if (comet == null && goneAt < 0)
        {
            goneAt = Time.time;
            Debug.Log("The comet is gone; the still trail is " + (still == null ? "gone" : "there"));
        }
        if (goneAt >= 0 && Time.time > goneAt + 0.5f)
        {
            Debug.Log("Half a second later the still trail is " + (still == null ? "gone" : "there"));
            Application.Quit();
        }
        else if (Time.time > 10)
        {
            Debug.Log("The comet outlived its trail");
            Application.Quit();
        }
    }
}
