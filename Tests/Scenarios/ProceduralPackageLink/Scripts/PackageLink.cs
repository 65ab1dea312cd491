using TolvaEngine;

// Four procedural materials of one package load together: two of the prototype "Plank", one of
// "Moss" and one whose output the package lacks. Once generated, each output shows the pixels of
// its own material's values; a new value of one plank rebuilds it alone, the other keeps its own.
// The moss's grain image goes to the generator as the luminance its package asks for.
public class PackageLink : MonoBehaviour
{
    public ProceduralMaterial plankA;
    public ProceduralMaterial plankB;
    public ProceduralMaterial moss;
    public ProceduralMaterial knot;
    public Texture2D grain;
    bool rebuilt;

    static string P(Color32[] pixels)
    {
        string text = pixels.Length + ":";
        foreach (Color32 p in pixels)
            text += " (" + p.r + ", " + p.g + ", " + p.b + ", " + p.a + ")";
        return text;
    }

    static void Show(ProceduralMaterial material, string output)
    {
        ProceduralTexture texture = material.GetGeneratedTexture(output);
        Debug.Log(output + " generated " + texture.HasBeenGenerated() + " " + P(texture.GetPixels32()));
    }

    void Update()
    {
        // The scenario's time limit ends a wait that never would.
        bool processing = plankA.isProcessing || plankB.isProcessing || moss.isProcessing || knot.isProcessing;
        if (processing)
            return;
        if (!rebuilt)
        {
            Debug.Log("processing " + processing);
            Show(plankA, "PlankA_Diffuse");
            Show(plankA, "PlankA_Grain");
            Show(plankB, "PlankB_Diffuse");
            Show(moss, "Moss_Diffuse");
            Debug.Log("knot generated " + knot.GetGeneratedTexture("Knot_Diffuse").HasBeenGenerated());
            plankB.SetProceduralFloat("Size", 0.125f);
            plankB.RebuildTexturesImmediately();
            moss.SetProceduralTexture("Grain", grain);
            moss.RebuildTexturesImmediately();
            rebuilt = true;
            return;
        }
        Show(plankB, "PlankB_Diffuse");
        Show(plankA, "PlankA_Diffuse");
        Show(moss, "Moss_Diffuse");
        Application.Quit();
    }
}
