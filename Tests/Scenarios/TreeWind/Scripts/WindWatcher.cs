using TolvaEngine;

// Ten frames of the tree wind its pine draws with, as the frame's rendering left them in the
// renderer's block: enabled, the eased direction and strength, and the renderer's ten clocks.
// Then the wind zone goes and the shrub, which has no wind asset, shows the plain wind before
// and after.
public class WindWatcher : MonoBehaviour
{
    public Renderer pine;
    public Renderer shrub;
    public WindZone gust;
    int m_Frame;

    static string F(float value) { return value.ToString("0.00000"); }
    static string V(Vector4 v) { return F(v.x) + " " + F(v.y) + " " + F(v.z) + " " + F(v.w); }

    void Awake()
    {
        Time.captureFramerate = 10;
    }

    void Update()
    {
        ++m_Frame;
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        if (m_Frame <= 12)
        {
            pine.GetPropertyBlock(block);
            if (block.isEmpty)
            {
                Debug.Log("frame " + m_Frame + " time " + F(Time.time) + ": not drawn yet");
                return;
            }
            Vector4 global = block.GetVector("_ST_WindGlobal");
            Vector4 branch = block.GetVector("_ST_WindBranch");
            Debug.Log("frame " + m_Frame + " time " + F(Time.time) + ": enabled " + F(block.GetFloat("_WindEnabled"))
                      + " vector " + V(block.GetVector("_ST_WindVector")) + " global distance " + F(global.y));
            Debug.Log("frame " + m_Frame + " clocks " + F(global.x) + " " + F(branch.x) + " " + F(branch.z) + " "
                      + F(block.GetVector("_ST_WindLeaf1Ripple").x) + " " + F(block.GetVector("_ST_WindLeaf1Tumble").x) + " "
                      + F(block.GetVector("_ST_WindLeaf1Twitch").z) + " " + F(block.GetVector("_ST_WindLeaf2Ripple").x) + " "
                      + F(block.GetVector("_ST_WindLeaf2Tumble").x) + " " + F(block.GetVector("_ST_WindLeaf2Twitch").z) + " "
                      + F(block.GetVector("_ST_WindFrondRipple").x));
        }
        if (m_Frame == 12)
        {
            shrub.GetPropertyBlock(block);
            Debug.Log("shrub under the zone: _Wind " + V(block.GetVector("_Wind")) + ", tree wind " + block.GetFloat("_WindEnabled"));
            gust.enabled = false;
        }
        if (m_Frame == 14)
        {
            shrub.GetPropertyBlock(block);
            Debug.Log("shrub outside every zone: _Wind " + V(block.GetVector("_Wind")));
            Application.Quit();
        }
    }
}
