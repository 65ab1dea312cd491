using System;
using ScenarioKit;
using TolvaEngine;
using TolvaEngine.Rendering;

// Records a command buffer that blits a texture of two coloured halves over the camera's whole target with a
// tinting material, attaches it after everything the camera draws, and reads a captured frame
// back at the centres of the two halves. It also tries what the engine refuses: an event no
// camera has and a callback no plug-in handed out.
public class BlitBuffer : FrameReadBack
{
    protected override string FileName { get { return "blit.png"; } }

    public Material tint;

    void Start()
    {
        Texture2D stripes = new Texture2D(8, 2);
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 8; ++x)
                stripes.SetPixel(x, y, x < 4 ? new Color { r = 0.8f, g = 0.4f, b = 0.2f, a = 1f } : new Color { r = 0.2f, g = 0.6f, b = 1f, a = 1f });
        }
        stripes.Apply();

        CommandBuffer buffer = new CommandBuffer();
        buffer.name = "Stripes";
        buffer.Blit(stripes, BuiltinRenderTextureType.CameraTarget, tint, 0);
        int recorded = buffer.sizeInBytes;
        buffer.IssuePluginEvent(new IntPtr(0x1234), 7);
        Debug.Log("after a refused plug-in event the buffer is unchanged: " + (buffer.sizeInBytes == recorded));

        Camera eye = GetComponent<Camera>();
        try
        {
            eye.AddCommandBuffer((CameraEvent)23, buffer);
        }
        catch (ArgumentException e)
        {
            Debug.Log("event 23: " + e.Message);
        }
        try
        {
            eye.RemoveCommandBuffers((CameraEvent)(-1));
        }
        catch (ArgumentException e)
        {
            Debug.Log("event -1: " + e.Message);
        }
        eye.AddCommandBuffer(CameraEvent.AfterEverything, buffer);
        Debug.Log("buffers: " + eye.commandBufferCount);
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded);
        Debug.Log("left " + PixelLog.Describe(frame.GetPixel(frame.width / 4, frame.height / 2)));
        Debug.Log("right " + PixelLog.Describe(frame.GetPixel(3 * frame.width / 4, frame.height / 2)));
    }
}
