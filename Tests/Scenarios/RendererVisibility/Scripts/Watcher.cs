using TolvaEngine;

// Looks at which renderers the camera sees, then turns the camera around.
public class Watcher : MonoBehaviour
{
    public static int frame;
    public Renderer ahead;
    public Renderer behind;

    void Update()
    {
        ++frame;
        if (frame == 3)
        {
            Debug.Log("frame 3: ahead visible " + ahead.isVisible + ", behind visible " + behind.isVisible);
            transform.rotation = Quaternion.AngleAxis(180, new Vector3(0, 1, 0));
        }
        else if (frame == 6)
        {
            Debug.Log("frame 6: ahead visible " + ahead.isVisible + ", behind visible " + behind.isVisible);
            GetComponent<Camera>().cullingMask = 0;
        }
        else if (frame == 9)
        {
            Debug.Log("frame 9 with nothing in the mask: ahead visible " + ahead.isVisible + ", behind visible " + behind.isVisible);
            Application.Quit();
        }
    }
}
