using System;
using TolvaEngine;

// Throws out of its first repaint from inside a group: the exception is logged with the behaviour
// and the others still run.
public class Thrower : MonoBehaviour
{
    int m_Repaints;

    void OnGUI()
    {
        if (Event.current.type != EventType.Repaint)
            return;
        ++m_Repaints;
        if (m_Repaints == 2)
            Debug.Log("the thrower runs again");
        if (m_Repaints != 1)
            return;
        GUI.BeginGroup(new Rect(50, 60, 100, 100));
        throw new InvalidOperationException("thrown inside a group");
    }
}
