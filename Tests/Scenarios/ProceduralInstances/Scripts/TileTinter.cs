using TolvaEngine;

// Two quads share the procedural material "Tiles". The script takes the first quad's own copy
// through renderer.material, sets its tile size and rebuilds it at once; the copy's texture is
// then its own, and the second quad's shared material keeps its texture and pixels. Destroying a
// copy destroys the textures it made for itself (in the frame's delayed-call pass, as Destroy
// does) and leaves those it showed of the shared material.
public class TileTinter : MonoBehaviour
{
    public Renderer tinted;
    public Renderer twin;
    ProceduralTexture sharedOutput, ownOutput, copyOutput;
    ProceduralMaterial copy;
    int frame;

    static string Texels(ProceduralTexture texture)
    {
        Color32[] texels = texture.GetPixels32();
        string text = texture.width + "x" + texture.height;
        foreach (int index in new int[] { 0, 7, 56, 29 })
        {
            Color32 c = texels[index];
            text += " (" + (index % 8) + ", " + (index / 8) + ") " + c.r + " " + c.g + " " + c.b + " " + c.a;
        }
        return text;
    }

    void Start()
    {
        ProceduralMaterial shared = (ProceduralMaterial)tinted.sharedMaterial;
        shared.RebuildTexturesImmediately();
        sharedOutput = shared.GetGeneratedTexture("Tiles_Diffuse");
        Debug.Log("shared " + Texels(sharedOutput));

        ProceduralMaterial own = tinted.material as ProceduralMaterial;
        Debug.Log("own " + own.name + " procedural " + (own != null) + " is shared " + (own == shared)
                  + " shows the shared texture " + (own.GetGeneratedTexture("Tiles_Diffuse") == sharedOutput)
                  + " size " + own.GetProceduralFloat("Size") + " readable " + own.isReadable);

        own.SetProceduralFloat("Size", 0.75f);
        own.RebuildTexturesImmediately();
        ownOutput = own.GetGeneratedTexture("Tiles_Diffuse");
        Debug.Log("rebuilt own texture " + ownOutput.name + " its own " + (ownOutput != sharedOutput)
                  + " of " + (ownOutput.GetProceduralMaterial() == own) + " drawn " + (own.GetTexture("_MainTex") == ownOutput)
                  + " processing " + own.isProcessing);
        Debug.Log("own " + Texels(ownOutput));
        Debug.Log("twin " + twin.sharedMaterial.name + " keeps " + (twin.sharedMaterial == shared)
                  + " drawn " + (twin.sharedMaterial.GetTexture("_MainTex") == sharedOutput) + " size " + shared.GetProceduralFloat("Size"));
        Debug.Log("shared " + Texels(sharedOutput));

        ProceduralMaterial twinOwn = twin.material as ProceduralMaterial;
        Debug.Log("twin's copy shows the shared texture " + (twinOwn.GetGeneratedTexture("Tiles_Diffuse") == sharedOutput));
        DestroyImmediate(twinOwn);

        twin.sharedMaterial = own;
        copy = twin.material as ProceduralMaterial;
        Debug.Log("copy of the copy " + copy.name + " shows its texture " + (copy.GetGeneratedTexture("Tiles_Diffuse") == ownOutput)
                  + " drawn " + (copy.GetTexture("_MainTex") == ownOutput) + " textures " + Count());
        DestroyImmediate(own);
    }

    static int Count()
    {
        return Resources.FindObjectsOfTypeAll<ProceduralTexture>().Length;
    }

    void Update()
    {
        ++frame;
        if (frame == 2)
        {
            Debug.Log("first copy destroyed: textures " + Count() + " its texture kept " + (ownOutput != null)
                      + " of the copy " + (ownOutput.GetProceduralMaterial() == copy) + " " + Texels(ownOutput));
            copy.SetProceduralFloat("Size", 0.5f);
            copy.RebuildTexturesImmediately();
            copyOutput = copy.GetGeneratedTexture("Tiles_Diffuse");
            Debug.Log("copy rebuilt: its own " + (copyOutput != ownOutput) + " of " + (copyOutput.GetProceduralMaterial() == copy)
                      + " drawn " + (copy.GetTexture("_MainTex") == copyOutput) + " " + Texels(copyOutput));
        }
        else if (frame == 3)
        {
            Debug.Log("textures " + Count() + " the first copy's destroyed " + (ownOutput == null));
            DestroyImmediate(copy);
        }
        else if (frame == 4)
        {
            Debug.Log("copy destroyed: textures " + Count() + " its own destroyed " + (copyOutput == null)
                      + " shared kept " + (sharedOutput != null) + " " + Texels(sharedOutput));
            Application.Quit();
        }
    }
}
