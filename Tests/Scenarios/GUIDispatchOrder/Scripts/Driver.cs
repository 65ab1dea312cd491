using System.Runtime.InteropServices;
using TolvaEngine;

// Clicks an empty spot and then the middle button through the game's native plug-in, and logs
// the order the behaviours painted in and the order a press reached them.
public class Driver : MonoBehaviour
{
    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);

    int m_Frames;

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 3)
            Debug.Log("painted back to front:" + Order.painted);
        else if (m_Frames == 4)
        {
            GUIUtility.keyboardControl = 123;
            Order.pressed = "";
            GUIClicksClickAt(10, 10);
        }
        else if (m_Frames == 5)
        {
            Debug.Log("a press nobody took reached:" + Order.pressed);
            Debug.Log("keyboard control after it " + GUIUtility.keyboardControl);
            Order.pressed = "";
            GUIClicksClickAt(160, 120);
        }
        else if (m_Frames == 6)
            Debug.Log("a press on the button reached:" + Order.pressed);
        else if (m_Frames == 7)
            Application.Quit();
        Order.painted = "";
    }
}
