using System.IO;
using TolvaEngine;

// Says hello in its first frame (the editor connected before it, as the player waits for one at
// start-up), and quits once the editor wrote "EditorDone" into the data folder.
public class EditorGreeter : MonoBehaviour
{
    bool done;

    void Start()
    {
        Debug.Log("Hello editor");
    }

    void Update()
    {
        if (!done && File.Exists(Application.dataPath + "/EditorDone"))
        {
            done = true;
            Debug.Log("Goodbye editor");
            Application.Quit();
        }
    }
}
