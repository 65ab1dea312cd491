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
// says it is ready for the editor's method list, and runs it every frame. Once the editor wrote
// "EditorMeasuring" into the data folder it says what the method computes while measured; it
// quits once the editor wrote "EditorDone".
public class MeasuredGame : MonoBehaviour
{
    bool done, measuredSaid;
    int sum;

    void Start()
    {
        Debug.Log("MeasuredGame: sum " + Measured.Work.Sum(4, 2.0f));
        Debug.Log("MeasuredGame: ready");
    }

    void Update()
    {
        sum = Measured.Work.Sum(4, 2.0f);
        if (!measuredSaid && File.Exists(Application.dataPath + "/EditorMeasuring"))
        {
            measuredSaid = true;
            Debug.Log("MeasuredGame: sum while measured " + sum + ", " + Measured.Work.Sum(5, 0.5f));
        }
        if (done || !File.Exists(Application.dataPath + "/EditorDone"))
            return;
        done = true;
        Debug.Log("MeasuredGame: done");
        Application.Quit();
    }
}
