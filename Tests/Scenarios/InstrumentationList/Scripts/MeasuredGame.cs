using System.IO;
using TolvaEngine;

namespace Measured
{
    public static class Work
    {
        public static int Sum(int count, float scale)
        {
            int sum = 0;
            for (int i = 0; i < count; i++)
                sum += (int)(i * scale);
            return sum;
        }
    }
}

// Runs a method of its own once its start has run, so that the runtime has compiled it, then
// says it is ready for the editor's method list. It quits once the editor wrote "EditorDone"
// into the data folder.
public class MeasuredGame : MonoBehaviour
{
    bool done;

    void Start()
    {
        Debug.Log("MeasuredGame: sum " + Measured.Work.Sum(4, 2.0f));
        Debug.Log("MeasuredGame: ready");
    }

    void Update()
    {
        if (done || !File.Exists(Application.dataPath + "/EditorDone"))
            return;
        done = true;
        Debug.Log("MeasuredGame: done");
        Application.Quit();
    }
}
