using TolvaEngine;

namespace ScenarioKit
{
// A log line that names what wrote it: "<tag>: <text>".
public static class TaggedLog
{
    public static void Log(string tag, string text)
    {
        Debug.Log(tag + ": " + text);
    }
}
}
