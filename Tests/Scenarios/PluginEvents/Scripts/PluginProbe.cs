using System;
using System.Runtime.InteropServices;
using TolvaEngine;
using TolvaEngine.Rendering;

// Talks to the game's native plug-in through native imports: what the plug-in has heard of the
// graphics device so far, the renderer kind its graphics interface reports, and a render callback
// of the plug-in that a command buffer issues after everything the camera draws.
public class PluginProbe : MonoBehaviour
{
    [DllImport("TestPluginFull")] static extern IntPtr TestPluginCalls();
    [DllImport("TestPluginFull")] static extern IntPtr TestPluginRenderCallback();
    [DllImport("TestPluginFull")] static extern int TestPluginDeviceRenderer();

    int m_Frames;

    static string Calls()
    {
        return Marshal.PtrToStringAnsi(TestPluginCalls());
    }

    void Start()
    {
        Debug.Log("the plug-in heard: " + Calls());
        Debug.Log("the plug-in's renderer: " + TestPluginDeviceRenderer());
        CommandBuffer buffer = new CommandBuffer();
        buffer.IssuePluginEvent(TestPluginRenderCallback(), 7);
        GetComponent<Camera>().AddCommandBuffer(CameraEvent.AfterEverything, buffer);
    }

    void Update()
    {
        // Each frame begins once the one before the last was presented, so the camera's first
        // frame has run on the render thread by the third.
        if (++m_Frames == 3)
        {
            string calls = Calls();
            Debug.Log("the render callback ran on another thread: " + calls.Contains("RenderCallback(7, another thread);"));
            Debug.Log("the render callback ran on the loading thread: " + calls.Contains("RenderCallback(7);"));
            Application.Quit();
        }
    }
}
