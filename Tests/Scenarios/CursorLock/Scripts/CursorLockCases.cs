using TolvaEngine;

// A locked cursor is moved to the middle of the window and held there; a confined one and a
// free one stay where they are.
public class CursorLockCases : MonoBehaviour
{
    int m_Frame;

    static string Position()
    {
        Vector3 position = Input.mousePosition;
        return position.x + " " + position.y;
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 1)
        {
            Debug.Log("screen " + Screen.width + " x " + Screen.height + " lock " + Cursor.lockState);
            Cursor.lockState = CursorLockMode.Locked;
            Debug.Log("lock " + Cursor.lockState);
        }
        else if (m_Frame == 3)
        {
            Debug.Log("locked at " + Position());
            Cursor.lockState = CursorLockMode.Confined;
            Debug.Log("lock " + Cursor.lockState);
        }
        else if (m_Frame == 5)
        {
            Debug.Log("confined at " + Position());
            Cursor.lockState = CursorLockMode.None;
            Debug.Log("lock " + Cursor.lockState + " at " + Position());
            Application.Quit();
        }
    }
}
