using ScenarioKit;
using TolvaEngine;

// Fills a property block with the values a loaded billboard asset is drawn with for a camera
// turned 30 degrees about the vertical and for one looking straight down, reads them back by
// name, and passes what the call refuses: no camera, a destroyed camera, no block.
public class BillboardValues : MonoBehaviour
{
    public BillboardRenderer tree;
    public Camera eye;
    public Camera down;
    int m_Frames;

    // Three decimals, with no sign on a value that rounds to zero.
    static string F(float v) { return (Mathf.Round(v * 1000f) / 1000f + 0f).ToString("0.000"); }
    static string V(Vector4 v) { return F(v.x) + " " + F(v.y) + " " + F(v.z) + " " + F(v.w); }

    static void Show(string what, MaterialPropertyBlock block)
    {
        Debug.Log(what + ": info " + V(block.GetVector("tolva_BillboardInfo")) + ", size " + V(block.GetVector("tolva_BillboardSize")));
        Debug.Log(what + ": images " + V(block.GetVector("tolva_BillboardImageTexCoords0")) + " | " + V(block.GetVector("tolva_BillboardImageTexCoords1")) +
                  " | " + V(block.GetVector("tolva_BillboardImageTexCoords2")));
        Debug.Log(what + ": tangent " + V(block.GetVector("tolva_BillboardTangent")) + ", normal " + V(block.GetVector("tolva_BillboardNormal")) +
                  ", camera " + V(block.GetVector("tolva_BillboardCameraParams")));
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        BillboardAsset asset = tree.billboard;
        eye.transform.position = new Vector3(1f, 2f, 3f);
        eye.transform.rotation = Quaternion.Euler(0f, 30f, 0f);
        down.transform.position = new Vector3(0f, 10f, 0f);
        down.transform.rotation = Quaternion.Euler(90f, 0f, 0f);

        MaterialPropertyBlock block = new MaterialPropertyBlock();
        block.SetColor("_Color", new Color(1f, 0f, 0f, 1f));
        asset.MakeMaterialProperties(block, eye);
        Show("turned", block);
        Debug.Log("earlier colour cleared " + V(block.GetVector("_Color")));
        asset.MakeMaterialProperties(block, down);
        Show("down", block);

        Debug.Log("no camera: " + Listing.Raised(() => asset.MakeMaterialProperties(block, null)));
        Debug.Log("no block: " + Listing.Raised(() => asset.MakeMaterialProperties(null, eye)));
        Camera gone = new GameObject("Gone").AddComponent<Camera>();
        DestroyImmediate(gone);
        Debug.Log("destroyed camera: " + Listing.Raised(() => asset.MakeMaterialProperties(block, gone)));
        Application.Quit();
    }
}
