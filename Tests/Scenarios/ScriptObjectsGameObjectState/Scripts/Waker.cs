using TolvaEngine;

public class Waker : MonoBehaviour
{
    void Awake() { Debug.Log("Waker awake on " + name); }
    void OnDisable() { Debug.Log("Waker disabled on " + name); }
}
