using TolvaEngine;

// The displays as a script reads them in a player without a window: the list the player hands
// over, the sizes of the main display, and a screen point on no active display.
public class DisplayCases : MonoBehaviour
{
    void Start()
    {
        Debug.Log("displays " + Display.displays.Length);
        Display main = Display.main;
        Debug.Log("main system " + main.systemWidth + "x" + main.systemHeight + " rendering " + main.renderingWidth + "x" + main.renderingHeight);
        main.SetParams(640, 480, 0, 0);
        main.SetRenderingResolution(320, 200);
        Debug.Log("rendering after the requests " + main.renderingWidth + "x" + main.renderingHeight + " same as system " + (main.renderingWidth == main.systemWidth));
        Vector3 relative = Display.RelativeMouseAt(new Vector3(-100000f, -100000f, 0f));
        Debug.Log("point on no display " + relative.x + " " + relative.y + " display " + relative.z);
        Application.Quit();
    }
}
