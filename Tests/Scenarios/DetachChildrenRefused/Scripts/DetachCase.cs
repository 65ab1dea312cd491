using TolvaEngine;

public class DetachCase : MonoBehaviour
{
    void Start()
    {
        Transform survivor = transform.Find("Survivor");
        TolvaEngine.Object.DestroyImmediate(transform.Find("Doomed").gameObject);
        Debug.Log("survivor parent " + ((object)survivor.parent == null) + " children now " + transform.childCount);
        Application.Quit();
    }
}
