using System;
using System.Text;
using TolvaEngine;

// Logs the code points of every argument after "-greeting" as the scripting runtime hands them over.
public class ArgumentReader : MonoBehaviour
{
    void Start()
    {
        string[] arguments = Environment.GetCommandLineArgs();
        int at = Array.IndexOf(arguments, "-greeting");
        Debug.Log(at > 0 ? "the script finds -greeting in its command line" : "the script finds no -greeting in its command line");
        for (int i = at + 1; at > 0 && i < arguments.Length && !arguments[i].StartsWith("-"); ++i)
        {
            StringBuilder points = new StringBuilder();
            foreach (char c in arguments[i])
                points.Append(' ').Append(((int)c).ToString("X4"));
            Debug.Log("argument " + (i - at) + ":" + points);
        }
        Application.Quit();
    }
}
