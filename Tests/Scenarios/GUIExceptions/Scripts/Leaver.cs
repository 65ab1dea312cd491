using TolvaEngine;

// Leaves its first repaint with GUIUtility.ExitGUI from inside a group, which the GUI ends quietly.
public class Leaver : MonoBehaviour
{
    int m_Repaints;

    void OnGUI()
    {
        if (Event.current.type != EventType.Repaint)
            return;
        ++m_Repaints;
        if (m_Repaints == 2)
            Debug.Log("the leaver runs again");
        if (m_Repaints != 1)
            return;
        GUI.BeginGroup(new Rect(30, 40, 100, 100));
        GUIUtility.ExitGUI();
    }
}
