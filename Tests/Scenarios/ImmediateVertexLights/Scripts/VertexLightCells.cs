using TolvaEngine;

// Sets up the vertex lights of immediate drawing from three lists of lights and draws, after
// each, a band of cells showing the values a vertex-lit pass reads (the shader's comment says
// how), into a 192 x 24 render texture; then logs each cell's centre pixel.
public class VertexLightCells : MonoBehaviour
{
    public Material values;
    int m_Frames;

    static Light MakeLight(string name, LightType type, Vector3 position, Vector3 forward, Color colour, float intensity, float range)
    {
        GameObject holder = new GameObject(name);
        holder.transform.position = position;
        holder.transform.rotation = Quaternion.LookRotation(forward);
        Light light = holder.AddComponent<Light>();
        light.type = type;
        light.color = colour;
        light.intensity = intensity;
        light.range = range;
        return light;
    }

    void Band(Light[] lights, int band)
    {
        // The values are taken with the view matrix current at the call: identity here.
        GL.LoadIdentity();
        Graphics.SetupVertexLights(lights);
        values.SetPass(0);
        GL.LoadPixelMatrix(0, 192, 0, 24);
        GL.Begin(GL.QUADS);
        GL.Vertex3(0, band * 8, 0);
        GL.Vertex3(0, band * 8 + 8, 0);
        GL.Vertex3(192, band * 8 + 8, 0);
        GL.Vertex3(192, band * 8, 0);
        GL.End();
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        RenderSettings.ambientSkyColor = new Color(0.4f, 0.7f, 0.8f, 1);
        RenderSettings.ambientIntensity = 1;
        Light spot = MakeLight("Spot", LightType.Spot, new Vector3(0.5f, -0.25f, 0.75f), new Vector3(0, 0, 1), new Color(1, 0.6f, 0.2f, 1), 1, 5);
        spot.spotAngle = 60;
        Light point = MakeLight("Point", LightType.Point, new Vector3(-0.5f, 0.25f, 0.5f), new Vector3(0, 0, 1), new Color(0.2f, 0.4f, 0.8f, 0.6f), 1, 4);
        Light sun = MakeLight("Sun", LightType.Directional, Vector3.zero, new Vector3(0.6f, -0.8f, 0), new Color(0.6f, 0.6f, 0.6f, 1), 1, 4);

        RenderTexture target = new RenderTexture(192, 24, 0);
        RenderTexture.active = target;
        GL.Clear(false, true, new Color(0, 0, 0, 1));
        GL.PushMatrix();
        Band(new Light[] { null, spot, point, sun }, 0);
        Band(new Light[] { point }, 1);
        Band(new Light[0], 2);
        GL.PopMatrix();

        Texture2D frame = new Texture2D(192, 24, 5, false);
        frame.ReadPixels(new Rect(0, 0, 192, 24), 0, 0);
        RenderTexture.active = null;
        Color32[] pixels = frame.GetPixels32();
        // The cells of each band that the set-up writes: a slot past the lights keeps the spot
        // direction and attenuation of earlier set-ups, so only its colour and position are read.
        int[][] written = {
            new int[] { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23 },
            new int[] { 0, 1, 2, 3, 4, 5, 6, 20, 21, 23 },
            new int[] { 0, 1, 20, 21, 23 },
        };
        for (int band = 0; band < 3; ++band)
            foreach (int cell in written[band])
            {
                Color32 c = pixels[(band * 8 + 4) * 192 + cell * 8 + 4];
                Debug.Log("band " + band + " cell " + cell + ": " + c.r + " " + c.g + " " + c.b);
            }
        Application.Quit();
    }
}
