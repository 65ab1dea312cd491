using ScenarioKit;
using TolvaEngine;

// Reads back the frame: the pixels at the centres of the pattern's texels where the projector
// meets the plane, the ignored cube's top and the plane outside the projector's frustum.
public class ProjectorFrame : FrameReadBack
{
    static readonly int[] Columns = {108, 143, 178, 212};
    static readonly int[] Rows = {68, 103, 138, 172};

    protected override string FileName { get { return "projector-pattern.png"; } }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded + " " + frame.width + " x " + frame.height);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                if (i != 3 || j != 3)
                    PixelLog.Log("texel " + i + " " + j, frame.GetPixel(Columns[i], Rows[j]));
        PixelLog.Log("ignored cube", frame.GetPixel(212, 172));
        PixelLog.Log("outside left", frame.GetPixel(60, 120));
        PixelLog.Log("outside top", frame.GetPixel(160, 220));
        Debug.Log("ProjectorFrame: the frame is in " + CapturedPath);
    }
}
