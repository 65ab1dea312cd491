using System.Collections;
using TolvaEngine;

// Has the camera draw a 4 x 4 point-sampled texture over the whole of a 4 x 4 mipmapped render
// texture, then draw that render texture, with the same quad and material, into a 1 x 1 render
// texture: one pixel over four texels samples the render texture's last level. Reads the pixel
// back and logs it.
public class MipReader : MonoBehaviour
{
    public MeshFilter quad;
    public Material textured;

    IEnumerator Start()
    {
        Debug.Log("type " + SystemInfo.graphicsDeviceType);
        // Texel (x, y): red 16 x + 64 y, green 255 - 32 (x + y), blue 20 x + 8 y, opaque.
        Texture2D texels = new Texture2D(4, 4, 4, false);
        texels.filterMode = FilterMode.Point;
        texels.wrapMode = TextureWrapMode.Clamp;
        Color32[] colors = new Color32[16];
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                colors[y * 4 + x] = new Color32((byte)(16 * x + 64 * y), (byte)(255 - 32 * (x + y)), (byte)(20 * x + 8 * y), 255);
        texels.SetPixels32(colors);
        texels.Apply();
        textured.mainTexture = texels;

        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(-1, 1, 0), new Vector3(1, 1, 0) };
        mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
        mesh.triangles = new int[] { 0, 2, 1, 2, 3, 1 };
        quad.mesh = mesh;

        RenderTexture mipmapped = new RenderTexture(4, 4, 0);
        mipmapped.useMipMap = true;
        Debug.Log("generates mips " + mipmapped.generateMips);
        Camera eye = GetComponent<Camera>();
        eye.targetTexture = mipmapped;
        yield return null;
        yield return new WaitForEndOfFrame();

        RenderTexture pixel = new RenderTexture(1, 1, 24);
        eye.targetTexture = pixel;
        textured.mainTexture = mipmapped;
        yield return null;
        yield return new WaitForEndOfFrame();
        RenderTexture.active = pixel;
        Texture2D read = new Texture2D(1, 1, 5, false);
        read.ReadPixels(new Rect(0, 0, 1, 1), 0, 0);
        RenderTexture.active = null;
        Color32 c = read.GetPixels32()[0];
        Debug.Log("last level " + c.r + " " + c.g + " " + c.b + " " + c.a);
        Application.Quit();
    }
}
