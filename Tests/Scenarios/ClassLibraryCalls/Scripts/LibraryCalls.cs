using System;
using System.Globalization;
using System.IO;
using TolvaEngine;

// Class-library calls a game makes that reach the runtime's native libraries: dates, parsing,
// files and the environment.
public class LibraryCalls : MonoBehaviour
{
    void Start()
    {
        Debug.Log("date " + new DateTime(2024, 2, 29, 13, 5, 9).ToString("yyyy-MM-dd HH:mm:ss ddd", CultureInfo.InvariantCulture));
        Debug.Log("parsed " + double.Parse("2.5", CultureInfo.InvariantCulture) * 2 + " " + float.Parse("0.125", CultureInfo.InvariantCulture));
        string path = Path.Combine(Path.GetTempPath(), "tolva-scenario-" + System.Diagnostics.Process.GetCurrentProcess().Id + ".txt");
        File.WriteAllText(path, "saved 0.75");
        Debug.Log("file " + File.ReadAllText(path) + " " + new FileInfo(path).Length);
        File.Delete(path);
        Debug.Log("file gone " + !File.Exists(path));
        Debug.Log("environment " + (Environment.GetEnvironmentVariable("PATH") != null) + " " + (Environment.ProcessorCount > 0) +
                  " " + Directory.Exists(Environment.CurrentDirectory));
    }

    void Update() { Application.Quit(); }
}
