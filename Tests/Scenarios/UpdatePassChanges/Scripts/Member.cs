using TolvaEngine;

// Logs its updates with the conductor's frame, and its OnEnable, OnDisable and OnDestroy after
// the first frame, under its game object's name.
public class Member : MonoBehaviour
{
    void Update()     { Debug.Log(name + " update in frame " + Conductor.frame); }
    void OnEnable()   { if (Conductor.frame > 0) Debug.Log(name + ".OnEnable"); }
    void OnDisable()  { if (Conductor.frame > 0) Debug.Log(name + ".OnDisable"); }
    void OnDestroy()  { if (Conductor.frame > 0) Debug.Log(name + ".OnDestroy"); }
}
