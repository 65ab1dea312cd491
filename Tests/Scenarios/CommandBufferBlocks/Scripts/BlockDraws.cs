using TolvaEngine;
using TolvaEngine.Rendering;

// A command buffer run after everything the eye draws: two quads of one red material, the left
// one with a property block's colour, and a square drawn without a mesh, placed and coloured by
// its block alone. The frame is rendered into a texture and read back at each draw; the blocks
// are changed after recording, which the recorded commands do not see.
public class BlockDraws : MonoBehaviour
{
    public Camera eye;
    public Mesh quad;
    public Material red;
    public Material square;
    RenderTexture m_Target;
    Texture2D m_Frame;
    int m_Frames;

    static string Bytes(Color32 c) { return c.r + " " + c.g + " " + c.b + " " + c.a; }

    // Renders the eye and logs the pixels at the left quad, the right quad, the square, the top
    // right corner and the background.
    void Look(string what)
    {
        eye.Render();
        RenderTexture.active = m_Target;
        m_Frame.ReadPixels(new Rect(0, 0, 16, 16), 0, 0);
        RenderTexture.active = null;
        Color32[] pixels = m_Frame.GetPixels32();
        Debug.Log(what + ": left " + Bytes(pixels[8 * 16 + 5]) + ", right " + Bytes(pixels[8 * 16 + 10]) + ", square " + Bytes(pixels[1 * 16 + 1]) +
                  ", corner " + Bytes(pixels[13 * 16 + 13]) + ", beside " + Bytes(pixels[8 * 16]));
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        m_Target = new RenderTexture(16, 16, 16);
        eye.targetTexture = m_Target;
        m_Frame = new Texture2D(16, 16, 5, false);

        MaterialPropertyBlock green = new MaterialPropertyBlock();
        green.SetColor("_Color", new Color(0.2f, 0.6f, 0.4f, 1f));
        MaterialPropertyBlock placed = new MaterialPropertyBlock();
        placed.SetVector("_Placement", new Vector4(-1f, -1f, 0f, 0.5f));
        placed.SetColor("_Color", new Color(0.4f, 0.2f, 0.8f, 1f));
        Vector3 one = new Vector3(1f, 1f, 1f);

        CommandBuffer buffer = new CommandBuffer();
        buffer.DrawMesh(quad, Matrix4x4.TRS(new Vector3(-0.6f, 0f, 3f), Quaternion.identity, one), red, 0, 0, green);
        Debug.Log("DrawMesh with a block adds " + buffer.sizeInBytes);
        int before = buffer.sizeInBytes;
        buffer.DrawMesh(quad, Matrix4x4.TRS(new Vector3(0.6f, 0f, 3f), Quaternion.identity, one), red, 0, -1);
        Debug.Log("DrawMesh without a block adds " + (buffer.sizeInBytes - before));
        before = buffer.sizeInBytes;
        buffer.DrawProcedural(Matrix4x4.identity, square, 0, MeshTopology.Triangles, 6, 1, placed);
        Debug.Log("DrawProcedural with a block adds " + (buffer.sizeInBytes - before));
        // Without its block the square has no side and draws nothing.
        buffer.DrawProcedural(Matrix4x4.identity, square, 0, MeshTopology.Triangles, 6);
        eye.AddCommandBuffer(CameraEvent.AfterEverything, buffer);
        Look("recorded with blocks");

        green.SetColor("_Color", new Color(1f, 1f, 1f, 1f));
        placed.SetVector("_Placement", new Vector4(0.5f, 0.5f, 0f, 0.5f));
        Look("blocks changed after recording");

        buffer.Clear();
        buffer.DrawMesh(quad, Matrix4x4.TRS(new Vector3(-0.6f, 0f, 3f), Quaternion.identity, one), red, 0, 0, green);
        buffer.DrawProcedural(Matrix4x4.identity, square, 0, MeshTopology.Triangles, 6, 1, placed);
        Look("recorded again");
        Application.Quit();
    }
}
