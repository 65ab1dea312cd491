using ScenarioKit;
using TolvaEngine;

// Captures a frame at the starting quality level (billboards face the camera position) and another
// after switching to the first level (they face the camera plane), and logs the colour at the
// middle billboard in each.
public class FacingFrames : QualitySwitchFrames
{
    protected override string BeforeFile { get { return "position.png"; } }
    protected override string AfterFile { get { return "plane.png"; } }

    protected override void Report(Color before, Color after)
    {
        Debug.Log("facing the position " + PixelLog.Describe(before) + ", facing the plane " + PixelLog.Describe(after));
    }
}
