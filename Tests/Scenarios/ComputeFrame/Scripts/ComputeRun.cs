using ScenarioKit;
using TolvaEngine;

// Runs the kernels of the game's compute shader: numbers read back from a buffer, a picture
// painted into a render texture that a quad shows, a colour written into a buffer that a material
// reads while drawing, and textures sampled with their own filter and wrap modes. Warms the game's
// variant list and every shader, and captures the frame.
public class ComputeRun : FrameReadBack
{
    protected override string FileName { get { return "compute.png"; } }

    public ComputeShader shader;
    public ShaderVariantCollection collection;
    public Material picture;
    public Material top;
    public Material bottom;
    public Texture2D pointClamp;
    public Texture2D pointRepeat;
    public Texture2D bilinearClamp;
    public Texture2D bilinearRepeat;

    static string Text(uint[] values)
    {
        return string.Join(" ", System.Array.ConvertAll(values, v => v.ToString()));
    }

    static string Text(int[] values)
    {
        return string.Join(" ", System.Array.ConvertAll(values, v => v.ToString()));
    }

    // The red channel sampled at u = 0.4 and u = -0.25 of a black-and-red 2 x 1 texture.
    string Sampled(Texture2D texture)
    {
        int kernel = shader.FindKernel("Sample");
        ComputeBuffer samples = new ComputeBuffer(2, 4);
        shader.SetTexture(kernel, "Source", texture);
        shader.SetBuffer(kernel, "Samples", samples);
        shader.Dispatch(kernel, 2, 1, 1);
        float[] values = new float[2];
        samples.GetData(values);
        samples.Release();
        return values[0].ToString("0.00") + " " + values[1].ToString("0.00");
    }

    void Start()
    {
        Debug.Log("compute shader " + shader.name + " kernels " + shader.FindKernel("Squares") + " " + shader.FindKernel("Paint") + " "
                  + shader.FindKernel("Tint") + " " + shader.FindKernel("Sample") + " missing " + shader.FindKernel("Cubes"));

        int squares = shader.FindKernel("Squares");
        ComputeBuffer values = new ComputeBuffer(8, 4);
        shader.SetInt("offset", 3);
        shader.SetBuffer(squares, "Values", values);
        shader.Dispatch(squares, 2, 1, 1);
        uint[] read = new uint[8];
        values.GetData(read);
        Debug.Log("squares " + Text(read));

        // A bool is marshalled as 4 bytes but held as 1 in an array: only the array's own bytes move.
        int[] ints = new int[] { -1, -1, -1, -1, -1, -1, -1, -1 };
        values.SetData(ints);
        values.SetData(new bool[] { true, true, true, true, true });
        values.GetData(ints);
        Debug.Log("bools moved " + Text(ints));
        bool[] flags = new bool[] { false, false, false, false };
        values.GetData(flags);
        Debug.Log("bools read " + flags[0] + " " + flags[1] + " " + flags[2] + " " + flags[3]);
        bool[] three = new bool[] { false, false, false };
        values.GetData(three);
        Debug.Log("less than an element read " + three[0] + " " + three[1] + " " + three[2]);
        values.Release();

        RenderTexture target = new RenderTexture(64, 64, 0, RenderTextureFormat.ARGB32);
        target.enableRandomWrite = true;
        Debug.Log("target created " + target.Create());
        int paint = shader.FindKernel("Paint");
        shader.SetTexture(paint, "Result", target);
        shader.Dispatch(paint, 8, 8, 1);
        picture.SetTexture("_MainTex", target);

        // The top quad's colour comes from a script-filled buffer, the bottom one's from a kernel;
        // both are shaded by the global buffer.
        ComputeBuffer topTint = new ComputeBuffer(1, 16);
        topTint.SetData(new float[] { 0.8f, 0.4f, 0f, 1f });
        top.SetBuffer("Tints", topTint);
        ComputeBuffer bottomTint = new ComputeBuffer(1, 16);
        int tint = shader.FindKernel("Tint");
        shader.SetVector("tint", new Vector4 { x = 0f, y = 0.8f, z = 0.6f, w = 1f });
        shader.SetBuffer(tint, "Tints", bottomTint);
        shader.Dispatch(tint, 1, 1, 1);
        bottom.SetBuffer("Tints", bottomTint);
        ComputeBuffer shade = new ComputeBuffer(1, 16);
        shade.SetData(new float[] { 1f, 0.5f, 1f, 1f });
        Shader.SetGlobalBuffer("Shade", shade);

        Debug.Log("point clamp " + Sampled(pointClamp));
        Debug.Log("point repeat " + Sampled(pointRepeat));
        Debug.Log("bilinear clamp " + Sampled(bilinearClamp));
        Debug.Log("bilinear repeat " + Sampled(bilinearRepeat));

        Debug.Log("variant list " + collection.name + " counts " + collection.shaderCount + " " + collection.variantCount
                  + " warmed " + collection.isWarmedUp);
        collection.WarmUp();
        Debug.Log("warmed " + collection.isWarmedUp);
        Shader.WarmupAllShaders();
    }

    protected override void Read(Texture2D frame, bool loaded)
    {
        Debug.Log("loaded " + loaded + " " + frame.width + "x" + frame.height);
        Debug.Log("red " + PixelLog.Describe(frame.GetPixel(50, 50)) + " green " + PixelLog.Describe(frame.GetPixel(150, 50)) + " blue "
                  + PixelLog.Describe(frame.GetPixel(50, 150)));
        Debug.Log("checker " + PixelLog.Describe(frame.GetPixel(112, 112)) + " " + PixelLog.Describe(frame.GetPixel(137, 112)));
        Debug.Log("top " + PixelLog.Describe(frame.GetPixel(300, 150)) + " bottom " + PixelLog.Describe(frame.GetPixel(300, 50)));
    }
}
