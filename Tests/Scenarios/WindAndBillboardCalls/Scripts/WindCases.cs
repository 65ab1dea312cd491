using System;
using TolvaEngine;

// A wind zone loaded from the scene and one a script adds, their values stored as given; and a
// billboard asset copied by a script, each copy keeping its own size.
public class WindCases : MonoBehaviour
{
    public BillboardAsset pine;

    static string Describe(WindZone zone)
    {
        return zone.mode + " radius " + zone.radius + " main " + zone.windMain + " turbulence " + zone.windTurbulence
               + " pulse " + zone.windPulseMagnitude + " at " + zone.windPulseFrequency;
    }

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Start()
    {
        WindZone loaded = GetComponent<WindZone>();
        Debug.Log("loaded " + Describe(loaded));
        WindZone added = new GameObject("Breeze").AddComponent<WindZone>();
        Debug.Log("added " + Describe(added));
        added.mode = WindZoneMode.Spherical;
        added.radius = -3;
        added.windMain = -1;
        added.windTurbulence = 40;
        added.windPulseMagnitude = 0;
        added.windPulseFrequency = 2.5f;
        Debug.Log("set " + Describe(added));
        DestroyImmediate(added);
        Debug.Log("destroyed: " + Raised(() => { float r = added.radius; }));

        BillboardAsset copy = Instantiate(pine);
        copy.width = 5;
        copy.height = 6;
        pine.bottom = 0.5f;
        Debug.Log("copy " + copy.width + " x " + copy.height + " from " + copy.bottom + ", " + copy.vertexCount + " vertices; original "
                  + pine.width + " x " + pine.height + " from " + pine.bottom);
        Application.Quit();
    }
}
