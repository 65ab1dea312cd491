using TolvaEngine;

// A procedural material whose link fixes its random seed: the seed takes no part in the pixels
// until a script sets it; then the material is linked anew and each rebuild follows the seed.
public class RandomSeed : MonoBehaviour
{
    public ProceduralMaterial stone;

    static string P(Color32[] pixels)
    {
        string text = pixels.Length + ":";
        foreach (Color32 p in pixels)
            text += " (" + p.r + ", " + p.g + ", " + p.b + ", " + p.a + ")";
        return text;
    }

    void Show(string when)
    {
        ProceduralTexture texture = stone.GetGeneratedTexture("Stone_Diffuse");
        Debug.Log(when + " seed " + stone.GetProceduralFloat("$randomseed") + " generated " + texture.HasBeenGenerated() + " " +
                  P(texture.GetPixels32()));
    }

    void Start()
    {
        stone.RebuildTexturesImmediately();
        Show("fixed");
        stone.SetProceduralFloat("$randomseed", 0.125f);
        Debug.Log("after setting the seed processing " + stone.isProcessing);
        stone.RebuildTexturesImmediately();
        Show("linked anew");
        stone.SetProceduralFloat("$randomseed", 0.5f);
        stone.RebuildTexturesImmediately();
        Show("changed");
        Application.Quit();
    }
}
