using ScenarioKit;
using TolvaEngine;

// Captures a frame at the starting quality level (soft vegetation on) and another after switching
// to the first level (soft vegetation off), and logs the colour of the leaves in each.
public class LeavesFrame : QualitySwitchFrames
{
    protected override string BeforeFile { get { return "soft.png"; } }
    protected override string AfterFile { get { return "plain.png"; } }

    protected override void Report(Color before, Color after)
    {
        Debug.Log("leaves with soft vegetation " + PixelLog.Describe(before) + ", without " + PixelLog.Describe(after));
    }
}
