using TolvaEngine;

// Full-screen and resolution requests in a window: each is carried out by the next frame, and
// requests within one frame leave only the last wish.
public class ScreenRequestCases : MonoBehaviour
{
    int m_Frame;

    static string State()
    {
        return (Screen.fullScreen ? "full screen " : "windowed ") + Screen.width + " x " + Screen.height;
    }

    void Update()
    {
        ++m_Frame;
        switch (m_Frame)
        {
            case 1:
                Debug.Log("start " + State());
                Screen.SetResolution(800, 600, false);
                Debug.Log("resolution asked, still " + State());
                break;
            case 2:
                Debug.Log("resolution carried out: " + State());
                Screen.fullScreen = true;
                Debug.Log("full screen asked, still " + State());
                break;
            case 3:
                Debug.Log("full screen carried out: " + State());
                Screen.fullScreen = false;
                Screen.fullScreen = true;
                Debug.Log("windowed then full screen asked");
                break;
            case 4:
                Debug.Log("the last wish holds: " + State());
                Screen.fullScreen = true;
                Debug.Log("full screen asked again");
                break;
            case 5:
                Debug.Log("nothing to change: " + State());
                Screen.fullScreen = false;
                break;
            case 6:
                Debug.Log("windowed again: " + State());
                Screen.fullScreen = true;
                Screen.fullScreen = false;
                break;
            case 7:
                Debug.Log("full screen then windowed leaves " + State());
                Screen.SetResolution(640, 480, true);
                break;
            case 8:
                Resolution current = Screen.currentResolution;
                Debug.Log("resolution in full screen: " + State() + ", current " + current.width + " x " + current.height);
                Application.Quit();
                break;
        }
    }
}
