using TolvaEngine;

public class Probe : MonoBehaviour
{
    void Awake()  { Debug.Log("Probe.Awake"); }
    void Start()  { Debug.Log("Probe.Start"); }
    void Update() { Application.Quit(); }
}
