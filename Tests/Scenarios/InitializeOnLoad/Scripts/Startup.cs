using TolvaEngine;

// The initialize-on-load list names these: two before the first scene awakes, in the list's
// order (Second, then First), and one after.
public static class Startup
{
    static void First()  { Debug.Log("Startup.First before the scene"); }
    static void Second() { Debug.Log("Startup.Second before the scene"); }
    static void Last()   { Debug.Log("Startup.Last after the scene"); }
}
