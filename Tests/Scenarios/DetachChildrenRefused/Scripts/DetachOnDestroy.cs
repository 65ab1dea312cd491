using TolvaEngine;

// While its game object is being destroyed, detaches every child of its parent: its own
// transform cannot leave, the others must.
public class DetachOnDestroy : MonoBehaviour
{
    void OnDestroy()
    {
        Transform parent = transform.parent;
        Debug.Log("OnDestroy detaches " + parent.childCount + " children");
        parent.DetachChildren();
        Debug.Log("left " + parent.childCount + " child " + parent.GetChild(0).name);
    }
}
