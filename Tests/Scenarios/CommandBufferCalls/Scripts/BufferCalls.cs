using System;
using TolvaEngine;
using TolvaEngine.Rendering;

// Every recording call of a command buffer as a script makes it, each logged with the bytes it
// added; the refusals; and the buffers a camera and a light hold after the script let go of them.
public class BufferCalls : MonoBehaviour
{
    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        CommandBuffer buffer = new CommandBuffer();
        Debug.Log("new buffer '" + buffer.name + "' size " + buffer.sizeInBytes);
        Matrix4x4 m = Matrix4x4.identity;
        RenderTargetIdentifier color = BuiltinRenderTextureType.CameraTarget;
        RenderTargetIdentifier depth = BuiltinRenderTextureType.Depth;
        Action[] calls = {
            () => buffer.DrawRenderer(null, null),
            () => buffer.DrawMesh(null, m, null),
            () => buffer.DrawProcedural(m, null, 0, MeshTopology.Triangles, 3),
            () => buffer.DrawProceduralIndirect(m, null, 0, MeshTopology.Triangles, null),
            () => buffer.SetRenderTarget(color),
            () => buffer.SetRenderTarget(color, depth),
            () => buffer.SetRenderTarget(new RenderTargetIdentifier[] { color, 7 }, depth),
            () => buffer.SetRenderTarget(new RenderTargetIdentifier[9], depth),
            () => buffer.SetRenderTarget((RenderTargetIdentifier[])null, depth),
            () => buffer.Blit(BuiltinRenderTextureType.CurrentActive, color),
            () => buffer.Blit((Texture)null, color),
            () => buffer.ClearRenderTarget(true, true, Color.red),
            () => buffer.GetTemporaryRT(7, 16, 16, 24),
            () => buffer.ReleaseTemporaryRT(7),
            () => buffer.SetGlobalFloat("_Amount", 0.5f),
            () => buffer.SetGlobalVector("_Offset", Vector4.one),
            () => buffer.SetGlobalColor("_Tint", Color.green),
            () => buffer.SetGlobalMatrix("_Space", m),
            () => buffer.SetGlobalTexture("_Screen", color),
            () => buffer.SetShadowSamplingMode(BuiltinRenderTextureType.CurrentActive, ShadowSamplingMode.RawDepth),
            () => buffer.IssuePluginEvent(IntPtr.Zero, 1),
        };
        string[] labels = {
            "DrawRenderer", "DrawMesh", "DrawProcedural", "DrawProceduralIndirect without buffer",
            "SetRenderTarget one", "SetRenderTarget colour and depth", "SetRenderTarget two", "SetRenderTarget nine",
            "SetRenderTarget null", "Blit identifiers", "Blit null texture", "ClearRenderTarget", "GetTemporaryRT",
            "ReleaseTemporaryRT", "SetGlobalFloat", "SetGlobalVector", "SetGlobalColor", "SetGlobalMatrix",
            "SetGlobalTexture", "SetShadowSamplingMode", "IssuePluginEvent null",
        };
        for (int i = 0; i < calls.Length; ++i)
        {
            int before = buffer.sizeInBytes;
            string raised = Raised(calls[i]);
            Debug.Log(labels[i] + " adds " + (buffer.sizeInBytes - before) + ", " + raised);
        }
        buffer.name = "Blit to screen";
        int total = buffer.sizeInBytes;
        buffer.Clear();
        Debug.Log("cleared '" + buffer.name + "' size " + buffer.sizeInBytes + " of " + total);

        Camera camera = GetComponent<Camera>();
        buffer.SetGlobalFloat("_Amount", 1);
        camera.AddCommandBuffer(CameraEvent.AfterEverything, buffer);
        camera.AddCommandBuffer(CameraEvent.AfterEverything, buffer);
        camera.AddCommandBuffer(CameraEvent.BeforeSkybox, null);
        buffer.Dispose();
        Debug.Log("disposed: " + Raised(() => { string n = buffer.name; }) + " " + Raised(() => buffer.Clear()) + " again " + Raised(() => buffer.Dispose()));
        CommandBuffer[] held = camera.GetCommandBuffers(CameraEvent.AfterEverything);
        Debug.Log("camera holds " + held.Length + " of " + camera.commandBufferCount + ": '" + held[0].name + "' size " + held[1].sizeInBytes
                  + ", none before the sky " + camera.GetCommandBuffers(CameraEvent.BeforeSkybox).Length);
        Debug.Log("event 23: " + Raised(() => camera.GetCommandBuffers((CameraEvent)23)));
        camera.RemoveCommandBuffer(CameraEvent.AfterEverything, held[0]);
        Debug.Log("after the removal the camera holds " + camera.commandBufferCount + ", the script's copy still reads '" + held[1].name + "'");
        foreach (CommandBuffer copy in held)
            copy.Dispose();

        Light sun = GameObject.Find("Sun").GetComponent<Light>();
        CommandBuffer shadows = new CommandBuffer();
        shadows.name = "Shadow tint";
        sun.AddCommandBuffer(LightEvent.AfterShadowMap, shadows);
        sun.AddCommandBuffer(LightEvent.AfterShadowMap, null);
        shadows.Dispose();
        CommandBuffer[] lit = sun.GetCommandBuffers(LightEvent.AfterShadowMap);
        Debug.Log("light holds " + lit.Length + " '" + lit[0].name + "', none before the map " + sun.GetCommandBuffers(LightEvent.BeforeShadowMap).Length);
        Debug.Log("light event 4: " + Raised(() => sun.GetCommandBuffers((LightEvent)4)));
        sun.RemoveAllCommandBuffers();
        Debug.Log("light after removing all " + sun.commandBufferCount + ", copy '" + lit[0].name + "'");
        lit[0].Dispose();
        Application.Quit();
    }
}
