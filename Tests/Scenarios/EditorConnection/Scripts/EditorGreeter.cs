using System;
using System.IO;
using TolvaEngine;

// Says hello in its first frame (the editor connected before it, as the player waits for one at
// start-up); with "-capture-for-editor" it also captures a screenshot, which a development player
// sends to its editor as it stores it. It quits once the editor wrote "EditorDone" into the data
// folder and the screenshot, when one was asked for, is stored (or 600 frames passed without it).
public class EditorGreeter : MonoBehaviour
{
    bool done;
    string shot;
    int framesWaited;

    void Start()
    {
        Debug.Log("Hello editor");
        if (Array.IndexOf(Environment.GetCommandLineArgs(), "-capture-for-editor") >= 0)
        {
            shot = Path.Combine(Application.persistentDataPath, "for-editor.png");
            Application.CaptureScreenshot(shot);
        }
    }

    void Update()
    {
        if (done || !File.Exists(Application.dataPath + "/EditorDone"))
            return;
        if (shot != null && !File.Exists(shot))
        {
            if (++framesWaited < 600)
                return;
            Debug.Log("The screenshot was not stored");
        }
        done = true;
        Debug.Log("Goodbye editor");
        Application.Quit();
    }
}
