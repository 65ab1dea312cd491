using TolvaEngine;
using TolvaEngine.Networking;

// Three frames without a transport, three with one, three after its shutdown: the networking
// assembly's static update counts only the frames the transport ran through, called between
// the scripts' Update and LateUpdate.
public class StaticUpdateGame : MonoBehaviour
{
    int frame;

    void Update()
    {
        ++frame;
        if (frame == 3)
        {
            Debug.Log("before init " + NetworkIdentity.Updates);
            NetworkTransport.Init();
        }
        else if (frame == 6)
        {
            Debug.Log("while started " + NetworkIdentity.Updates);
            NetworkTransport.Shutdown();
        }
        else if (frame == 9)
        {
            Debug.Log("after shutdown " + NetworkIdentity.Updates + " wrong " + NetworkIdentity.WrongCalls);
            Application.Quit();
        }
    }

    void LateUpdate()
    {
        if (frame == 3)
            Debug.Log("late in the starting frame " + NetworkIdentity.Updates);
    }
}
