using TolvaEngine;

// A headset keeps the player running in the background: a game cannot switch that off while one
// is in use.
public class BackgroundProbe : MonoBehaviour
{
    void Start()
    {
        Application.runInBackground = false;
        Debug.Log("runInBackground set");
        Application.Quit();
    }
}
