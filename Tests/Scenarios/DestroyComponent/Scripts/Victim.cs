using TolvaEngine;

public class Victim : MonoBehaviour
{
    void OnDisable() { Debug.Log("Victim.OnDisable"); }
    void OnDestroy() { Debug.Log("Victim.OnDestroy"); }
}
