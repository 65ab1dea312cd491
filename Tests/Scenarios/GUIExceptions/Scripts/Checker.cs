using TolvaEngine;

// Registered first, so painted last: in the first repaint it runs after the other two have left
// their OnGUI from inside a group, and finds its own origin at the screen's.
public class Checker : MonoBehaviour
{
    int m_Repaints;

    void OnGUI()
    {
        if (Event.current.type != EventType.Repaint)
            return;
        ++m_Repaints;
        if (m_Repaints == 1)
        {
            Vector2 origin = GUIUtility.GUIToScreenPoint(Vector2.zero);
            Debug.Log("after the others left, the checker's origin is " + origin.x + " " + origin.y);
        }
        if (m_Repaints == 3)
        {
            Debug.Log("three repaints");
            Application.Quit();
        }
    }
}
