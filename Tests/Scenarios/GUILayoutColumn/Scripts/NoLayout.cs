using TolvaEngine;

// Turns the layout off and still asks it for a place, once.
public class NoLayout : MonoBehaviour
{
    bool m_Asked;

    void Awake() { useGUILayout = false; }

    void OnGUI()
    {
        if (m_Asked)
            return;
        m_Asked = true;
        Rect place = GUILayoutUtility.GetRect(10, 10);
        Debug.Log("place without the layout: " + place.x + " " + place.y + " " + place.width + " " + place.height);
    }
}
