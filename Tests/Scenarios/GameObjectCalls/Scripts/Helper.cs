using TolvaEngine;

public class Helper : MonoBehaviour
{
    void Awake() { Debug.Log("Helper.Awake on " + gameObject.name); }
}
