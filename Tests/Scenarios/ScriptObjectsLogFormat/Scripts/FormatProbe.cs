using System;
using System.Globalization;
using System.Threading;
using TolvaEngine;
using Random = TolvaEngine.Random;

// Debug.LogFormat, LogWarningFormat and LogErrorFormat, with and without a context, under a
// culture that writes decimal commas; Random.InitState.
public class FormatProbe : MonoBehaviour
{
    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (ArgumentNullException e) { return e.GetType().Name + " " + e.ParamName; }
        catch (Exception e) { return e.GetType().Name; }
    }

    void Start()
    {
        Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
        Debug.Log("the culture writes " + string.Format("{0}", 1.5));
        Debug.LogFormat("plain {0} and {1:F2} and {2}", 1.5, 2.25f, 7);
        Debug.LogFormat(this, "with a context {0} at {1}", name, new Vector3(1.5f, -2.4f, 3f));
        Debug.LogWarningFormat("warning {0:0.000}", Math.PI);
        Debug.LogWarningFormat(gameObject, "warning with a context {0}", 0.5f);
        Debug.LogErrorFormat("error {0}{1}", "a", 'b');
        Debug.LogErrorFormat(transform, "error with a context {0}", -0.25);
        Debug.LogFormat("no arguments {{braces}}");
        Debug.Log("refused: " + Raised(() => Debug.LogFormat(null, 1)) + ", " + Raised(() => Debug.LogWarningFormat(this, null)) + ", " +
                  Raised(() => Debug.LogErrorFormat("{1}", 1)));

        Random.InitState(42);
        int seedAfterInit = Random.seed;
        float first = Random.value;
        Debug.Log("seed " + seedAfterInit + " value " + first.ToString("F6", CultureInfo.InvariantCulture) + " seed after " + Random.seed);
        Random.InitState(7);
        string a = Random.value.ToString("F6", CultureInfo.InvariantCulture) + " " + Random.value.ToString("F6", CultureInfo.InvariantCulture) + " " +
                   Random.value.ToString("F6", CultureInfo.InvariantCulture);
        Random.InitState(7);
        string b = Random.value.ToString("F6", CultureInfo.InvariantCulture) + " " + Random.value.ToString("F6", CultureInfo.InvariantCulture) + " " +
                   Random.value.ToString("F6", CultureInfo.InvariantCulture);
        Debug.Log("seven " + a + " replayed " + (a == b));
        Application.Quit();
    }
}
