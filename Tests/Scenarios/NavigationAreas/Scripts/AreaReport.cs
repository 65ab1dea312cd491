using TolvaEngine;

// Reports the navigation areas the game describes, as scripts find them by name and cost, and
// the navigation data asset the scene refers to.
public class AreaReport : MonoBehaviour
{
    public Object navigationData;

    void Start()
    {
        Debug.Log("Navigation data " + (navigationData != null ? navigationData.name : "missing"));
        foreach (string name in new string[] { "Walkable", "Not Walkable", "Jump", "Water", "Lava", "" })
            Debug.Log(string.Format("Area '{0}' is {1}", name, NavMesh.GetAreaFromName(name)));
        Debug.Log("Layer 'Jump' is " + NavMesh.GetNavMeshLayerFromName("Jump"));
        Debug.Log("Area 'Default' is " + NavMesh.GetAreaFromName("Default"));
        for (int area = 0; area < 5; ++area)
            Debug.Log(string.Format("Cost of area {0}: {1:F2}", area, NavMesh.GetAreaCost(area)));
        Debug.Log(string.Format("Cost of area 31: {0:F2}", NavMesh.GetLayerCost(31)));
        NavMesh.SetAreaCost(3, 7.25f);
        NavMesh.SetLayerCost(31, 3);
        Debug.Log(string.Format("Costs now {0:F2} and {1:F2}", NavMesh.GetLayerCost(3), NavMesh.GetAreaCost(31)));
        NavMesh.SetAreaCost(32, 5);
        Debug.Log(string.Format("Cost of area 32: {0:F2}", NavMesh.GetAreaCost(32)));
        Debug.Log(string.Format("Cost of area -1: {0:F2}", NavMesh.GetAreaCost(-1)));
        Application.Quit();
    }
}
