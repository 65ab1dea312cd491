using System;
using System.Threading;
using TolvaEngine;

// The screen as a script reaches it: the size from any thread, the display modes, full-screen
// requests, auto-rotation bits, orientation and the sleep timeout.
public class ScreenCases : MonoBehaviour
{
    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name; }
    }

    static string Rotations()
    {
        return (Screen.autorotateToPortrait ? "P" : "-") + (Screen.autorotateToPortraitUpsideDown ? "U" : "-") +
               (Screen.autorotateToLandscapeLeft ? "L" : "-") + (Screen.autorotateToLandscapeRight ? "R" : "-");
    }

    int m_Frame;

    void Start()
    {
        int width = Screen.width, height = Screen.height;
        int workerWidth = -1, workerHeight = -1;
        string workerDpi = "";
        Thread worker = new Thread(() =>
        {
            workerWidth = Screen.width;
            workerHeight = Screen.height;
            workerDpi = Raised(() => { float d = Screen.dpi; });
        });
        worker.Start();
        worker.Join();
        Debug.Log("size " + width + " x " + height + " worker same " + (workerWidth == width && workerHeight == height) + " positive " + (width > 0 && height > 0));
        Debug.Log("dpi on a worker: " + workerDpi);

        Resolution current = Screen.currentResolution;
        Debug.Log("current resolution " + current);
        Resolution[] modes = Screen.resolutions;
        bool modesPositive = true;
        foreach (Resolution mode in modes)
            modesPositive &= mode.width > 0 && mode.height > 0;
        Debug.Log("modes " + (modes.Length > 0) + " all positive " + modesPositive);

        Screen.sleepTimeout = 30;
        int afterThirty = Screen.sleepTimeout;
        Screen.sleepTimeout = SleepTimeout.NeverSleep;
        Debug.Log("sleep timeout " + afterThirty + " " + Screen.sleepTimeout);

        Screen.autorotateToPortrait = true;
        Screen.autorotateToLandscapeRight = true;
        string before = Rotations();
        Screen.autorotateToLandscapeLeft = true;
        string withLeft = Rotations();
        Screen.autorotateToLandscapeLeft = false;
        Debug.Log("autorotation " + before + " " + withLeft + " " + Rotations());

        ScreenOrientation orientation = Screen.orientation;
        Screen.orientation = ScreenOrientation.LandscapeRight;
        Debug.Log("orientation kept " + (Screen.orientation == orientation) + " " + orientation);

        Debug.Log("full screen " + Screen.fullScreen);
        Screen.fullScreen = true;
        Screen.fullScreen = false;
        Screen.fullScreen = true;
        Debug.Log("full screen before the request is carried out " + Screen.fullScreen);
    }

    void Update()
    {
        if (++m_Frame < 3)
            return;
        Debug.Log("full screen after the request " + Screen.fullScreen);
        Application.Quit();
    }
}
