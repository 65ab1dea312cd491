using TolvaEngine;

// The GI solver finishes each frame's solve before the frame is drawn, so the captured frame
// shows the first solve however busy the machine is.
public class SynchronousGI : MonoBehaviour
{
    void Awake()
    {
        DynamicGI.synchronousMode = true;
    }
}
