using ScenarioKit;
using TolvaEngine;
using TolvaEngine.Rendering;

// A frame a script builds from the camera, light, command-buffer and sprite calls: a second
// camera draws into a render texture only what its command buffer blits there after everything,
// a quad shows that texture; the sun's colour and intensity light a quad through a shader that
// shows the light's colour; the spot light gets a new angle and shadows; a sprite renderer's red
// sprite is swapped for a green one. The captured frame is read back at the middle of each part.
public class ScriptedFrame : FrameReadBack
{
    public Material tint;
    public Material show;
    public Material lit;

    static Texture2D Filled(int width, int height, Color left, Color right)
    {
        Texture2D texture = new Texture2D(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texture.SetPixel(x, y, x < width / 2 ? left : right);
        texture.Apply();
        return texture;
    }

    static GameObject Quad(string name, Vector3 position, Vector3 scale, Material material)
    {
        GameObject quad = GameObject.CreatePrimitive(PrimitiveType.Quad);
        quad.name = name;
        quad.transform.position = position;
        quad.transform.localScale = scale;
        quad.GetComponent<Renderer>().sharedMaterial = material;
        return quad;
    }

    void Start()
    {
        RenderTexture target = new RenderTexture(16, 16, 16);
        Camera probe = new GameObject("Probe").AddComponent<Camera>();
        probe.targetTexture = target;
        probe.cullingMask = 0;
        probe.clearFlags = CameraClearFlags.SolidColor;
        probe.backgroundColor = Color.white;
        CommandBuffer blit = new CommandBuffer();
        blit.name = "Stripes";
        blit.Blit(Filled(8, 2, new Color(0.8f, 0.4f, 0.2f, 1), new Color(0.2f, 0.6f, 1, 1)), BuiltinRenderTextureType.CameraTarget, tint, 0);
        probe.AddCommandBuffer(CameraEvent.AfterEverything, blit);
        show.mainTexture = target;
        Quad("Screen", new Vector3(2 / 3f, 0.5f, 0), new Vector3(4 / 3f, 1, 1), show);
        Debug.Log("cameras " + Camera.allCamerasCount + ", the probe's buffers " + probe.commandBufferCount + " '" + probe.GetCommandBuffers(CameraEvent.AfterEverything)[0].name + "'");

        Light sun = GameObject.Find("Sun").GetComponent<Light>();
        sun.color = new Color(0.05f, 0.1f, 0.025f, 1);
        sun.intensity = 9;
        Quad("Ground", new Vector3(-2 / 3f, 0, 0), new Vector3(4 / 3f, 2, 1), lit);
        Light lamp = GameObject.Find("Lamp").GetComponent<Light>();
        lamp.spotAngle = 200;
        lamp.shadows = LightShadows.Hard;
        Debug.Log("sun intensity " + sun.intensity + ", lamp angle " + lamp.spotAngle + " shadows " + lamp.shadows);

        Sprite red = Sprite.Create(Filled(4, 4, Color.red, Color.red), new Rect(0, 0, 4, 4), new Vector2(0.5f, 0.5f), 4);
        Sprite green = Sprite.Create(Filled(4, 4, Color.green, Color.green), new Rect(0, 0, 4, 4), new Vector2(0.5f, 0.5f), 4);
        SpriteRenderer shown = new GameObject("Badge").AddComponent<SpriteRenderer>();
        shown.transform.position = new Vector3(2 / 3f, -0.5f, 0);
        shown.sprite = red;
        shown.sprite = green;
        Debug.Log("sprite swapped to green " + (shown.sprite == green));
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        int w = frame.width, h = frame.height;
        Debug.Log("loaded " + loaded + " " + w + "x" + h);
        Debug.Log("lit by the sun " + PixelLog.Describe(frame.GetPixel(w / 4, h / 2)));
        Debug.Log("texture left " + PixelLog.Describe(frame.GetPixel(5 * w / 8, 3 * h / 4)) + " right " + PixelLog.Describe(frame.GetPixel(7 * w / 8, 3 * h / 4)));
        Debug.Log("sprite " + PixelLog.Describe(frame.GetPixel(3 * w / 4, h / 4)));
    }
}
