using System.IO;
using TolvaEngine;

// Says it is ready once its first frame has been drawn, then draws on until the editor wrote
// "EditorDone" into the data folder, and quits.
public class GPUTimedGame : MonoBehaviour
{
    int frames;
    bool done;

    void Update()
    {
        if (++frames == 2)
            Debug.Log("GPUTimedGame: ready");
        if (done || !File.Exists(Application.dataPath + "/EditorDone"))
            return;
        done = true;
        Debug.Log("GPUTimedGame: done");
        Application.Quit();
    }
}
