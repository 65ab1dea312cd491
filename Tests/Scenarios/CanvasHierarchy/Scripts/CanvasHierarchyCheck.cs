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
