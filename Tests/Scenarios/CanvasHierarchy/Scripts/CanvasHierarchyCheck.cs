using TolvaEngine;

// Walks the loaded canvas hierarchy, then moves, switches off and destroys parts of it: the
// canvases follow their new parents and the renderers their new canvases.
public class CanvasHierarchyCheck : MonoBehaviour
{
    int frame;
    GameObject panel;

    void Start()
    {
        Transform world = GameObject.Find("World").transform;
        panel = GameObject.Find("Panel");
        Debug.Log("hierarchy " + transform.childCount + " " + transform.GetChild(0).childCount + " " + world.childCount);
        Vector3[] corners = new Vector3[4];
        RectTransform label = (RectTransform)GameObject.Find("Label").transform;
        label.GetLocalCorners(corners);
        Debug.Log("label local corners " + corners[0] + " " + corners[2]);
        label.GetWorldCorners(corners);
        Debug.Log("label world corners " + corners[0] + " " + corners[1] + " " + corners[2] + " " + corners[3]);
    }

    void Update()
    {
        frame++;
        if (frame == 1)
        {
            GameObject.Find("Nested").transform.SetParent(GameObject.Find("World").transform, false);
            panel.SetActive(false);
            Debug.Log("moved nested canvas under " + GameObject.Find("Nested").transform.parent.name);
        }
        else if (frame == 2)
        {
            Destroy(GameObject.Find("World"));
            panel.SetActive(true);
        }
        else if (frame == 3)
        {
            Debug.Log("world canvas gone " + (GameObject.Find("World") == null));
            Application.Quit();
        }
    }
}
