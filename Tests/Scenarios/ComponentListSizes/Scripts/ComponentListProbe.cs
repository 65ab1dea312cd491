using System.Text;
using TolvaEngine;

// Gives a game object components and takes them away again, and logs at each step the components
// in their order and what the game object's runtime size has grown by since it held its transform
// alone. A copy of the game object is also measured.
public class ComponentListProbe : MonoBehaviour
{
    GameObject node;
    int alone;

    static string Order(GameObject go)
    {
        var text = new StringBuilder();
        foreach (Component component in go.GetComponents(typeof(Component)))
            text.Append(text.Length == 0 ? "" : " ").Append(component.GetType().Name);
        return text.ToString();
    }

    void Report(string step, GameObject go)
    {
        Debug.Log("ComponentListProbe: " + step + ": " + Order(go) + "; " + (Profiler.GetRuntimeMemorySize(go) - alone) + " bytes more");
    }

    void Start()
    {
        node = new GameObject("Node");
        alone = Profiler.GetRuntimeMemorySize(node);
        Report("alone", node);
        Alpha alpha = node.AddComponent<Alpha>();
        Report("two", node);
        Beta beta = node.AddComponent<Beta>();
        Report("three", node);
        Gamma gamma = node.AddComponent<Gamma>();
        Report("four", node);
        node.AddComponent<Delta>();
        Report("five", node);
        DestroyImmediate(beta);
        Report("Beta removed", node);
        DestroyImmediate(alpha);
        DestroyImmediate(gamma);
        Report("Alpha and Gamma removed", node);
        node.AddComponent<Alpha>();
        Report("Alpha again", node);

        GameObject copy = (GameObject)Instantiate(node);
        copy.name = "Copy";
        Report("copy", copy);
        GameObject pair = new GameObject("Pair", typeof(Beta));
        Report("made with Beta", pair);
        GameObject pairCopy = (GameObject)Instantiate(pair);
        pairCopy.name = "Copy";
        Report("copy of that", pairCopy);
        Application.Quit();
    }
}
