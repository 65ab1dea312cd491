using TolvaEngine;

// What the GUI's dispatch did, as the behaviours saw it.
public static class Order
{
    public static string painted = "";
    public static string pressed = "";
}

// One GUI behaviour at its depth: it notes when it paints and when a mouse press reaches it; with
// a button, the button in the middle of the screen takes presses there.
public class Layer : MonoBehaviour
{
    public int depth;
    public bool layout = true;
    public bool hasButton;

    void Awake() { useGUILayout = layout; }

    void OnGUI()
    {
        GUI.depth = depth;
        if (Event.current.type == EventType.Repaint)
            Order.painted += " " + name;
        if (Event.current.type == EventType.MouseDown)
            Order.pressed += " " + name;
        if (hasButton)
            GUI.Button(new Rect(140, 100, 40, 40), GUIContent.none, GUIStyle.none);
    }
}
