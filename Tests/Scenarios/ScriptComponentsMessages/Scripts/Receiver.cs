using TolvaEngine;

public class Receiver : MonoBehaviour
{
    void Hear(string from) { Debug.Log("Hear on " + name + " from " + from); }
    void Ping() { Debug.Log("Ping on " + name); }
}
