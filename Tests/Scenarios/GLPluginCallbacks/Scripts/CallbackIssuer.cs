using System;
using System.Runtime.InteropServices;
using TolvaEngine;

// Issues the game's native plug-in's render callback straight from a script through GL, once
// with each of two event numbers, and tries addresses that are not plug-in functions: a managed
// delegate's entry and a made-up address. Also converts a projection for the OpenGL core device.
public class CallbackIssuer : MonoBehaviour
{
    [DllImport("TestPluginFull")] static extern IntPtr TestPluginCalls();
    [DllImport("TestPluginFull")] static extern IntPtr TestPluginRenderCallback();

    delegate void RenderEvent(int eventID);
    static void ManagedEvent(int eventID) { Debug.Log("the managed function ran " + eventID); }
    static RenderEvent s_Managed = ManagedEvent;

    int m_Frames;

    static string Calls() { return Marshal.PtrToStringAnsi(TestPluginCalls()); }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 1)
        {
            GL.IssuePluginEvent(TestPluginRenderCallback(), 11);
            GL.IssuePluginEvent(TestPluginRenderCallback(), 12);
            GL.IssuePluginEvent(Marshal.GetFunctionPointerForDelegate(s_Managed), 13);
            GL.IssuePluginEvent(new IntPtr(0x1234), 14);

            Matrix4x4 projection = Matrix4x4.Perspective(60f, 1.5f, 0.5f, 20f);
            Debug.Log("OpenGL projection kept " + GL.GetGPUProjectionMatrix(projection, true).Equals(projection)
                      + " " + GL.GetGPUProjectionMatrix(projection, false).Equals(projection));
        }
        else if (m_Frames == 4)
        {
            string calls = Calls();
            int first = calls.IndexOf("RenderCallback(11, another thread);"), second = calls.IndexOf("RenderCallback(12, another thread);");
            Debug.Log("the render thread ran 11 then 12: " + (first >= 0 && second > first));
            Debug.Log("refused addresses ran: " + (calls.Contains("(13") || calls.Contains("(14")));
            Application.Quit();
        }
    }
}
