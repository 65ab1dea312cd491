using System.IO;
using TolvaEngine;

// Says it is ready once its first frames have been drawn, then draws on until the editor wrote
// "EditorDone" into the data folder, and quits. While the editor's frame debugger holds the frame
// it does not run: it logs how many frames it saw before and after.
public class FrameDebugGame : MonoBehaviour
{
    int frames;
    bool done;

    void Update()
    {
        if (++frames == 3)
            Debug.Log("FrameDebugGame: ready");
        if (done || !File.Exists(Application.dataPath + "/EditorDone"))
            return;
        done = true;
        Debug.Log("FrameDebugGame: done");
        Application.Quit();
    }
}
