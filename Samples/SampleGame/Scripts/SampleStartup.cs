using TolvaEngine;

// Static methods the sample game's initialize-on-load list names: the player runs them once,
// before and after the objects of the first scene awake.
public static class SampleStartup
{
    static void BeforeFirstScene()
    {
        Debug.Log("SampleStartup before the first scene");
    }

    static void AfterFirstScene()
    {
        Debug.Log("SampleStartup after the first scene");
    }
}
