using System.IO;
using TolvaEngine;

// Says hello in its first frame; once the editor wrote "EditorDone" into the data folder it logs
// twenty lines of 512 KiB each (more than an editor's queue and its socket hold), says whether
// that took less than 5 seconds of real time, and quits.
public class EditorFlooder : MonoBehaviour
{
    bool done;

    void Start()
    {
        Debug.Log("Hello editor");
    }

    void Update()
    {
        if (done || !File.Exists(Application.dataPath + "/EditorDone"))
            return;
        done = true;
        string line = new string('x', 512 * 1024);
        float start = Time.realtimeSinceStartup;
        for (int i = 0; i < 20; ++i)
            Debug.Log(line);
        Debug.Log("Flood logged within 5 seconds " + (Time.realtimeSinceStartup - start < 5));
        Application.Quit();
    }
}
