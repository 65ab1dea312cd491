using TolvaEngine;

// Watches the built-in plane (10 × 10 m, lying at y = 0) simulated as cloth with its row at z = 5
// fixed. Its bounds start flat at y = 0; after two seconds the free part has swung down below its
// rest pose: worked out by hand, its lowest point lies between 5 m below (a fall of g t² / 2 =
// 19.6 m held by the sheet's 10 m) and 10 m below (the tethers keep every point within its rest
// distance of the fixed row), and the fixed row keeps the top at 0.
public class SheetWatcher : MonoBehaviour
{
    public SkinnedMeshRenderer sheet;
    float m_Start;
    bool m_Logged;

    void Start()
    {
        m_Start = Time.time;
        Bounds bounds = sheet.bounds;
        Debug.Log("Sheet at rest flat " + (Mathf.Abs(bounds.min.y) < 0.01f && Mathf.Abs(bounds.max.y) < 0.01f));
    }

    void Update()
    {
        if (m_Logged || Time.time - m_Start < 2.0f)
            return;
        m_Logged = true;
        Bounds bounds = sheet.bounds;
        Debug.Log("Sheet hangs below its rest pose " + (bounds.min.y < -5.0f) + " within its length " + (bounds.min.y > -10.05f));
        Debug.Log("Sheet's fixed row stays at the top " + (Mathf.Abs(bounds.max.y) < 0.01f));
        Application.Quit();
    }
}
