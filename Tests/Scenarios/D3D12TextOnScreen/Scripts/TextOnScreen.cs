using System.IO;
using TolvaEngine;

// Sets the sign's and the label's text, colour and anchor as a game does, and has the second
// frame captured.
public class TextOnScreen : MonoBehaviour
{
    public GUIText label;
    public TextMesh sign;
    int m_Frames;

    void Start()
    {
        label.text = "Va b";
        label.color = Color.red;
        label.anchor = TextAnchor.MiddleCenter;
        sign.text = "ab\nVa";
        sign.color = Color.green;
        sign.anchor = TextAnchor.LowerLeft;
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "text.png"));
        else if (m_Frames == 4)
        {
            Rect r = label.GetScreenRect();
            Debug.Log("label rect " + r.x + " " + r.y + " " + r.width + " " + r.height);
            Application.Quit();
        }
    }
}
