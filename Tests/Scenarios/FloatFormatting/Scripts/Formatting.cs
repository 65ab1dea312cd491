using TolvaEngine;

// Formats a float and a double as games do, in one message, and quits.
public class Formatting : MonoBehaviour
{
    void Start()
    {
        float half = 1.5f;
        double third = 1.0 / 3.0;
        Debug.Log("float " + half + "\nfloat F2 " + half.ToString("F2") + "\ndouble " + third.ToString("F3") + "\ndouble " + 0.25);
    }

    void Update() { Application.Quit(); }
}
