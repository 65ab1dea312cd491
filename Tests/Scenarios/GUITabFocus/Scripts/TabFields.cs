using System.Runtime.InteropServices;
using TolvaEngine;

// Three keyboard-focusable controls and one passive one, each a control ID of OnGUI; the game types
// Tab four times, then Tab twice with the shift key held, through its native plug-in, and logs
// which of them has the keyboard focus after each frame.
public class TabFields : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksType(string text);
    [DllImport("GUIClicks")] static extern int GUIClicksShift(int down);

    readonly int[] m_IDs = new int[4];
    int m_Frames;

    void OnGUI()
    {
        m_IDs[0] = GUIUtility.GetControlID(FocusType.Keyboard, new Rect(10, 10, 50, 20));
        m_IDs[1] = GUIUtility.GetControlID(FocusType.Passive, new Rect(10, 40, 50, 20));
        m_IDs[2] = GUIUtility.GetControlID(FocusType.Keyboard, new Rect(10, 70, 50, 20));
        m_IDs[3] = GUIUtility.GetControlID(FocusType.Keyboard, new Rect(10, 100, 50, 20));
    }

    string Focused()
    {
        int focused = GUIUtility.keyboardControl;
        for (int i = 0; i < m_IDs.Length; ++i)
            if (m_IDs[i] == focused)
                return "control " + i;
        return focused == 0 ? "none" : "another control";
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames < 3)
            return;
        if (m_Frames > 3)
            Debug.Log("focus: " + Focused());
        if (m_Frames >= 3 && m_Frames <= 6)
            GUIClicksType("\t");
        else if (m_Frames == 7)
            GUIClicksShift(1);
        else if (m_Frames == 8 || m_Frames == 9)
            GUIClicksType("\t");
        else if (m_Frames == 10)
            GUIClicksShift(0);
        else if (m_Frames == 11)
            Application.Quit();
    }
}
