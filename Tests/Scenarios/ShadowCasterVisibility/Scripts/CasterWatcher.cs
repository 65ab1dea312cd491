using TolvaEngine;
using TolvaEngine.Rendering;

// Looks at which renderers count as visible: the floater above the view whose shadow falls on the
// ground in view, and the crate far aside whose shadow falls outside it; then the floater stops
// casting shadows.
public class CasterWatcher : MonoBehaviour
{
    public static int frame;
    public Renderer floater;
    public Renderer aside;

    void Update()
    {
        ++frame;
        if (frame == 3)
        {
            Debug.Log("frame 3: floater visible " + floater.isVisible + ", aside visible " + aside.isVisible);
            floater.shadowCastingMode = ShadowCastingMode.Off;
        }
        else if (frame == 6)
        {
            Debug.Log("frame 6 without the floater's shadow: floater visible " + floater.isVisible + ", aside visible " + aside.isVisible);
            Application.Quit();
        }
    }
}
