using TolvaEngine;

// A GUI behaviour for the second display only.
public class OtherDisplay : MonoBehaviour
{
    [GUITarget(1)]
    void OnGUI() { Debug.Log("OnGUI ran for display 1 on display " + Event.current.displayIndex); }
}
