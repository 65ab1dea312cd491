using System.Globalization;
using TolvaEngine;

// The debug line along the screen's bottom edge, drawn by the immediate-mode GUI: the frame, the
// game's time and the frames a second. It logs once that the GUI has painted it (not in batch mode, where nothing is painted).
public class SampleDebugLine : MonoBehaviour
{
    const float kHeight = 22;
    bool m_Painted;

    void OnGUI()
    {
        string line = "frame " + Time.frameCount + ", " + Time.time.ToString("F2", CultureInfo.InvariantCulture) + " s, " +
                      (Time.deltaTime > 0 ? (1f / Time.deltaTime).ToString("F0", CultureInfo.InvariantCulture) : "-") + " frames a second";
        GUI.Label(new Rect(8, Screen.height - kHeight, Screen.width - 16, kHeight), line);
        if (Event.current.type != EventType.Repaint || m_Painted)
            return;
        m_Painted = true;
        Debug.Log("SampleDebugLine: the GUI painted the debug line");
    }
}
