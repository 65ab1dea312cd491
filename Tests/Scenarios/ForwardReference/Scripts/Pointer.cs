using TolvaEngine;

// Logs what its fields refer to, and quits.
public class Pointer : MonoBehaviour
{
    public string label;
    public Pointer other;
    public GameObject target;

    void Start()
    {
        Debug.Log(label + " refers to " + (other != null ? other.label : "nothing") + " on " +
                  (target != null ? target.GetComponent<Pointer>().label : "nothing"));
        Application.Quit();
    }
}
