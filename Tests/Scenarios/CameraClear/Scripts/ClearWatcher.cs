using TolvaEngine;

// Two cameras clear the screen each frame, the full-screen one (depth 0) first and the inset one
// (depth 1, the top-right quarter) after it. The watcher records the engine's calls around each
// camera for the first rendered frame and logs what the cameras answer.
public class ClearWatcher : MonoBehaviour
{
    int frames;
    int preRenderMessages;
    int postRenderMessages;
    string firstFrame = "";
    bool recording = true;

    void OnEnable()
    {
        Camera.onPreCull += c => Record("cull " + c.gameObject.name);
        Camera.onPreRender += c => Record("render " + c.gameObject.name + " current " + Camera.current.gameObject.name);
        Camera.onPostRender += c => Record("done " + c.gameObject.name);
    }

    void Record(string call)
    {
        if (recording)
            firstFrame += (firstFrame.Length == 0 ? "" : ", ") + call;
    }

    int renderObjectCalls;

    void OnPreRender() { ++preRenderMessages; }
    // Every camera calls it after drawing.
    void OnRenderObject() { ++renderObjectCalls; }
    void OnPostRender() { ++postRenderMessages; }

    const float kTan30 = 0.57735027f;

    static string F(float v) { return v.ToString("F3"); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }

    void Update()
    {
        ++frames;
        if (frames == 2)
        {
            recording = false;
            Debug.Log("first frame: " + firstFrame);
            Camera inset = GameObject.Find("Inset").GetComponent<Camera>();
            Rect r = inset.pixelRect;
            Debug.Log("screen " + Screen.width + " x " + Screen.height + " inset " + F(r.m_XMin / Screen.width) + " " + F(r.m_YMin / Screen.height)
                      + " " + F(r.m_Width / Screen.width) + " " + F(r.m_Height / Screen.height));
            Color c = inset.backgroundColor;
            Debug.Log("inset clears " + (int)inset.clearFlags + " to " + F(c.r) + " " + F(c.g) + " " + F(c.b));
            Vector3 centre = new Vector3(r.m_XMin + r.m_Width / 2, r.m_YMin + r.m_Height / 2, 5);
            Debug.Log("inset centre at 5 " + V(inset.ScreenToWorldPoint(centre)));
            Vector3 corner = inset.ScreenToWorldPoint(new Vector3(r.m_XMin + r.m_Width, r.m_YMin + r.m_Height, 5));
            Debug.Log("inset corner at 5 over tan(30) " + F(corner.x / kTan30) + " " + F(corner.y / kTan30));
        }
        if (frames == 4)
        {
            Debug.Log("messages after 3 rendered frames: pre " + preRenderMessages + " post " + postRenderMessages
                      + " render object " + renderObjectCalls);
            Application.Quit();
        }
    }
}
