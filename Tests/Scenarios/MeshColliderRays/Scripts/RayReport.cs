using TolvaEngine;

// Casts rays at a closed mesh, at a floor mesh and at a box, from outside and from inside or
// below, and reports what each kind of query meets.
public class RayReport : MonoBehaviour
{
    static string Report(Vector3 origin, Vector3 direction)
    {
        RaycastHit hit;
        bool struck = Physics.Raycast(origin, direction, out hit, 100);
        RaycastHit[] all = Physics.RaycastAll(origin, direction, 100);
        string text = string.Format("{0} test {1} all {2}", struck, Physics.Raycast(origin, direction, 100), all.Length);
        if (struck)
            text += string.Format(" {0} at {1:F2}", hit.collider.name, hit.distance);
        return text;
    }

    void Start()
    {
        Debug.Log("Into the shell " + Report(new Vector3(0.3f, 0.1f, 0), Vector3.forward));
        Debug.Log("Back into the shell " + Report(new Vector3(0.3f, 0.1f, 10), Vector3.back));
        Debug.Log("From inside the shell " + Report(new Vector3(0.3f, 0.1f, 5), Vector3.forward));
        Debug.Log("Down inside the shell " + Report(new Vector3(0.3f, 0.5f, 5.1f), Vector3.down));
        Debug.Log("Onto the ground " + Report(new Vector3(20.3f, 1, 0.1f), Vector3.down));
        Debug.Log("Up from below the ground " + Report(new Vector3(20.3f, -1, 0.1f), Vector3.up));
        Debug.Log("Into the block " + Report(new Vector3(-23, 0, 0), Vector3.right));
        Debug.Log("From inside the block " + Report(new Vector3(-20, 0, 0), Vector3.right));
        MeshCollider shell = GetComponent<MeshCollider>();
        RaycastHit own;
        Debug.Log("Shell's own ray from inside " + shell.Raycast(new Ray(new Vector3(0.3f, 0.1f, 5), Vector3.forward), out own, 100));
        Application.Quit();
    }
}
