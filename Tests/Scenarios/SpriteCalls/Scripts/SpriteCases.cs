using System;
using TolvaEngine;
using TolvaEngine.Sprites;

// Sprites a script cuts from its own textures, in batch mode: the rectangles refused, what a
// sprite reports of its geometry, packing and texture coordinates, geometry overrides, and a
// sprite renderer's sprite, colour and flips.
public class SpriteCases : MonoBehaviour
{
    static string F(float v) { return v.ToString("F4"); }
    static string V2(Vector2 v) { return "(" + F(v.x) + ", " + F(v.y) + ")"; }
    static string V4(Vector4 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ", " + F(v.w) + ")"; }
    static string UV(Vector4 v) { return "(" + v.x.ToString("F6") + ", " + v.y.ToString("F6") + ", " + v.z.ToString("F6") + ", " + v.w.ToString("F6") + ")"; }
    static string R(Rect r) { return "(" + F(r.x) + ", " + F(r.y) + ", " + F(r.width) + ", " + F(r.height) + ")"; }

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    static string Extent(Vector2[] points)
    {
        Vector2 min = points[0], max = points[0];
        foreach (Vector2 p in points)
        {
            min = new Vector2(Math.Min(min.x, p.x), Math.Min(min.y, p.y));
            max = new Vector2(Math.Max(max.x, p.x), Math.Max(max.y, p.y));
        }
        return points.Length + " from " + V2(min) + " to " + V2(max);
    }

    void Start()
    {
        Texture2D texture = new Texture2D(64, 64);
        Vector2 centre = new Vector2(0.5f, 0.5f);
        Rect[] rects = { new Rect(0, 0, 64, 64), new Rect(1, 0, 64, 64), new Rect(0, 0.5f, 64, 64), new Rect(-1, 0, 8, 8),
                         new Rect(0, -1, 8, 8), new Rect(0, 0, 0, 8), new Rect(0, 0, 8, -2) };
        foreach (Rect rect in rects)
            Debug.Log("create " + R(rect) + ": " + Raised(() => { if (Sprite.Create(texture, rect, centre) == null) throw new Exception("null"); }));
        Debug.Log("from no texture " + (Sprite.Create(null, rects[0], centre) == null));

        Sprite quad = Sprite.Create(texture, new Rect(16, 16, 32, 32), new Vector2(0.25f, 0.75f), 100, 0, SpriteMeshType.FullRect, new Vector4(1, 2, 3, 4));
        Bounds b = quad.bounds;
        Debug.Log("rect " + R(quad.rect) + " ppu " + quad.pixelsPerUnit + " pivot " + V2(quad.pivot) + " texture " + (quad.texture == texture)
                  + " alpha " + (quad.associatedAlphaSplitTexture == null));
        Debug.Log("bounds centre (" + F(b.center.x) + ", " + F(b.center.y) + ") extents (" + F(b.extents.x) + ", " + F(b.extents.y) + ", " + F(b.extents.z) + ")");
        Debug.Log("packed " + quad.packed + ", mode: " + Raised(() => { SpritePackingMode m = quad.packingMode; }) + ", rotation: "
                  + Raised(() => { SpritePackingRotation r = quad.packingRotation; }));
        Debug.Log("texture rect " + R(quad.textureRect) + " offset " + V2(quad.textureRectOffset) + " border " + V4(quad.border));
        Debug.Log("vertices " + Extent(quad.vertices) + ", " + quad.triangles.Length + " indices, uv " + Extent(quad.uv));
        Debug.Log("outer " + UV(DataUtility.GetOuterUV(quad)) + " inner " + UV(DataUtility.GetInnerUV(quad)));
        Debug.Log("padding " + V4(DataUtility.GetPadding(quad)) + " min size " + V2(DataUtility.GetMinSize(quad)));
        quad.OverrideGeometry(new Vector2[] { new Vector2(0, 0), new Vector2(32, 0), new Vector2(32, 32) }, new ushort[] { 0, 1, 2 });
        Debug.Log("quad keeps " + quad.vertices.Length + " vertices");

        Sprite tight = Sprite.Create(texture, new Rect(0, 0, 64, 64), centre, 64, 0, SpriteMeshType.Tight);
        tight.name = "Tight";
        Vector2[] square = { new Vector2(0, 0), new Vector2(64, 0), new Vector2(64, 64), new Vector2(0, 64) };
        tight.OverrideGeometry(square, new ushort[] { 0, 1, 2, 0 });
        tight.OverrideGeometry(square, new ushort[] { 0, 1, 4 });
        tight.OverrideGeometry(new Vector2[] { new Vector2(0, 0), new Vector2(65, 0), new Vector2(0, 64) }, new ushort[] { 0, 1, 2 });
        tight.OverrideGeometry(square, new ushort[] { 0, 1, 2, 0, 2, 3 });
        Debug.Log("tight now " + Extent(tight.vertices) + ", " + tight.triangles.Length + " indices");

        SpriteRenderer renderer = new GameObject("Shown").AddComponent<SpriteRenderer>();
        Debug.Log("renderer starts with " + (renderer.sprite == null ? "no sprite" : renderer.sprite.name));
        renderer.sprite = tight;
        renderer.sprite = tight;
        renderer.color = new Color(0.5f, 0.25f, 1, 0.75f);
        renderer.flipX = true;
        Color c = renderer.color;
        Debug.Log("renderer shows " + renderer.sprite.name + " colour " + F(c.r) + " " + F(c.g) + " " + F(c.b) + " " + F(c.a) + " flips " + renderer.flipX + " " + renderer.flipY);
        renderer.sprite = null;
        Debug.Log("after null " + (renderer.sprite == null));
        DestroyImmediate(texture);
        Debug.Log("without its texture outer " + UV(DataUtility.GetOuterUV(quad)) + " texture " + (quad.texture == null));
        Application.Quit();
    }
}
