using System;
using System.Reflection;
using TolvaEngine;

// Two quads share one red material; the left one is given a property block's colour. The frame
// is rendered into a texture and read back at each quad; then the block's values are set and read
// as a table, and blocks are freed (twice) and reused.
public class BlockPainter : MonoBehaviour
{
    public Camera eye;
    public Renderer left;
    public Renderer right;
    public Mesh quad;
    public Material red;
    RenderTexture m_Target;
    Texture2D m_Frame;
    int m_Frames;

    static string Bytes(Color32 c) { return c.r + " " + c.g + " " + c.b + " " + c.a; }
    static string Floats(Vector4 v) { return v.x.ToString("0.00") + " " + v.y.ToString("0.00") + " " + v.z.ToString("0.00") + " " + v.w.ToString("0.00"); }

    // Renders the eye and logs the pixels at the left quad, the right quad and the background.
    void Look(string what)
    {
        eye.Render();
        RenderTexture.active = m_Target;
        m_Frame.ReadPixels(new Rect(0, 0, 16, 16), 0, 0);
        RenderTexture.active = null;
        Color32[] pixels = m_Frame.GetPixels32();
        Debug.Log(what + ": left " + Bytes(pixels[8 * 16 + 5]) + ", right " + Bytes(pixels[8 * 16 + 10]) + ", beside " + Bytes(pixels[8 * 16]));
    }

    static void Free(MaterialPropertyBlock block)
    {
        typeof(MaterialPropertyBlock).GetMethod("Finalize", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(block, null);
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        m_Target = new RenderTexture(16, 16, 16);
        eye.targetTexture = m_Target;
        m_Frame = new Texture2D(16, 16, 5, false);

        MaterialPropertyBlock block = new MaterialPropertyBlock();
        Debug.Log("new block empty " + block.isEmpty);
        block.SetColor("_Color", new Color(0.2f, 0.6f, 0.4f, 1f));
        Debug.Log("coloured block empty " + block.isEmpty);
        left.SetPropertyBlock(block);
        Look("block on the left");
        block.SetColor("_Color", new Color(0f, 0f, 1f, 1f));
        Look("block changed, not set again");

        MaterialPropertyBlock read = new MaterialPropertyBlock();
        left.GetPropertyBlock(read);
        Debug.Log("left's block colour " + Floats(read.GetVector("_Color")));
        right.GetPropertyBlock(read);
        Debug.Log("right's block empty " + read.isEmpty);

        // Values by kind: a name read as another kind gives that kind's default.
        MaterialPropertyBlock table = new MaterialPropertyBlock();
        table.SetFloat("_Gloss", 0.5f);
        table.SetVector("_Offset", new Vector4(1f, 2f, 3f, 4f));
        Matrix4x4 shift = Matrix4x4.TRS(new Vector3(5f, 6f, 7f), Quaternion.identity, new Vector3(1f, 1f, 1f));
        table.SetMatrix("_Shift", shift);
        Texture2D texture = new Texture2D(4, 4);
        table.SetTexture("_MainTex", texture);
        Debug.Log("float " + table.GetFloat("_Gloss") + ", vector as float " + table.GetFloat("_Offset") + ", absent " + table.GetFloat("_None"));
        Debug.Log("vector " + Floats(table.GetVector("_Offset")) + ", float as vector " + Floats(table.GetVector("_Gloss")));
        Matrix4x4 m = table.GetMatrix("_Shift");
        Matrix4x4 none = table.GetMatrix("_None");
        Debug.Log("matrix translation " + m.m03 + " " + m.m13 + " " + m.m23 + ", absent identity " + none.Equals(Matrix4x4.identity));
        Debug.Log("texture same " + (table.GetTexture("_MainTex") == texture) + ", absent " + (table.GetTexture("_None") == null));
        try { table.SetTexture("_MainTex", null); }
        catch (ArgumentException e) { Debug.Log("null texture: " + e.Message); }
        DestroyImmediate(texture);
        Debug.Log("destroyed texture null " + (table.GetTexture("_MainTex") == null));
        table.Clear();
        Debug.Log("cleared empty " + table.isEmpty + ", float " + table.GetFloat("_Gloss"));
        table.SetFloat("_Gloss", 0.25f);
        Debug.Log("after clear float " + table.GetFloat("_Gloss"));

        try { left.GetPropertyBlock(null); }
        catch (NullReferenceException e) { Debug.Log("no destination: " + e.Message); }

        // The renderer keeps its copy when the block is freed; a block freed twice frees once and
        // refuses further use.
        Free(block);
        Look("block freed");
        Free(block);
        try { Debug.Log(block.isEmpty); }
        catch (NullReferenceException e) { Debug.Log("freed block: " + e.Message); }
        try { block.SetColor("_Color", new Color(1f, 1f, 1f, 1f)); }
        catch (NullReferenceException e) { Debug.Log("freed block set: " + e.Message); }
        left.SetPropertyBlock(block);
        Look("freed block set");

        MaterialPropertyBlock reused = new MaterialPropertyBlock();
        reused.SetColor("_Color", new Color(0.2f, 0.6f, 0.4f, 1f));
        right.SetPropertyBlock(reused);
        left.SetPropertyBlock(reused);
        left.SetPropertyBlock(null);
        Look("one block on the right");
        left.GetPropertyBlock(reused);
        Debug.Log("left without a block gives empty " + reused.isEmpty);

        // One-frame draws for the eye: below the axis with a block's colour, above without.
        MaterialPropertyBlock drawn = new MaterialPropertyBlock();
        drawn.SetColor("_Color", new Color(0.4f, 0.2f, 0.8f, 1f));
        Graphics.DrawMesh(quad, Matrix4x4.TRS(new Vector3(0f, -1f, 3f), Quaternion.identity, new Vector3(1f, 1f, 1f)), red, 0, eye, 0, drawn);
        Graphics.DrawMesh(quad, new Vector3(0f, 1f, 3f), Quaternion.identity, red, 0, eye, 0, null);
        drawn.SetColor("_Color", new Color(1f, 1f, 1f, 1f));
        eye.Render();
        RenderTexture.active = m_Target;
        m_Frame.ReadPixels(new Rect(0, 0, 16, 16), 0, 0);
        RenderTexture.active = null;
        Color32[] pixels = m_Frame.GetPixels32();
        Debug.Log("drawn with a block " + Bytes(pixels[3 * 16 + 8]) + ", without " + Bytes(pixels[12 * 16 + 8]));
        Application.Quit();
    }
}
