using TolvaEngine;

// Logs from a script: the log names the script's file and line.
public class Logger : MonoBehaviour
{
    void Start()
    {
        Debug.Log("logged by the script");
    }

    void Update() { Application.Quit(); }
}
