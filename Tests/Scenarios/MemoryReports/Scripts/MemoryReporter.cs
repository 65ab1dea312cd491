using System.IO;
using TolvaEngine;

// Tells the editor (through its forwarded log) the crate texture's instance ID and the size that
// Profiler.GetRuntimeMemorySize gives for it, then says it is ready for the editor's memory
// requests. It quits once the editor wrote "EditorDone" into the data folder.
public class MemoryReporter : MonoBehaviour
{
    bool done;

    void Start()
    {
        Texture crate = GetComponent<Renderer>().sharedMaterial.mainTexture;
        Debug.Log("MemoryReporter: texture " + crate.name + " " + crate.GetInstanceID() + " of " + Profiler.GetRuntimeMemorySize(crate) + " bytes");
        Debug.Log("MemoryReporter: ready");
    }

    void Update()
    {
        if (done || !File.Exists(Application.dataPath + "/EditorDone"))
            return;
        done = true;
        Debug.Log("MemoryReporter: done");
        Application.Quit();
    }
}
