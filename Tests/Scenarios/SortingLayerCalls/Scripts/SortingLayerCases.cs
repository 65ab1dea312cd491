using TolvaEngine;

// The game's sorting layers by unique ID, name and value, as a script reads them.
public class SortingLayerCases : MonoBehaviour
{
    void Start()
    {
        string listed = "";
        foreach (SortingLayer layer in SortingLayer.layers)
            listed += " " + layer.id + ":" + layer.name + ":" + layer.value;
        Debug.Log("layers" + listed);
        Debug.Log("values " + SortingLayer.GetLayerValueFromID(7001) + " " + SortingLayer.GetLayerValueFromID(0) + " " + SortingLayer.GetLayerValueFromID(12345) +
                  " by name " + SortingLayer.GetLayerValueFromName("Front") + " " + SortingLayer.GetLayerValueFromName("front") + " " + SortingLayer.GetLayerValueFromName(""));
        Debug.Log("ids " + SortingLayer.NameToID("Front") + " " + SortingLayer.NameToID("Background") + " " + SortingLayer.NameToID("") + " " + SortingLayer.NameToID("Nope"));
        Debug.Log("names [" + SortingLayer.IDToName(0) + "] [" + SortingLayer.IDToName(7003) + "] [" + SortingLayer.IDToName(12345) + "]");
        Debug.Log("valid " + SortingLayer.IsValid(0) + " " + SortingLayer.IsValid(7002) + " " + SortingLayer.IsValid(12345));
        Application.Quit();
    }
}
