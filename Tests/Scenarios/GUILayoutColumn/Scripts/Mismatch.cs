using TolvaEngine;

// Asks the layout for a button in the repaint only: the Layout event never saw it.
public class Mismatch : MonoBehaviour
{
    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            GUILayout.Button("late");
    }
}
