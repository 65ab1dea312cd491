using TolvaEngine;

// Ends the game after two seconds of fixed steps.
public class Referee : MonoBehaviour
{
    int m_Steps;

    void FixedUpdate()
    {
        if (++m_Steps == 100)
            Application.Quit();
    }
}
