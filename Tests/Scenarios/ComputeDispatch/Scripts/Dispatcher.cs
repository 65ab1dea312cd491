using TolvaEngine;

// Runs the kernels of a compute shader the scene stores on a buffer and reads it back: one fills
// each element with its index times a scale plus a bias, one doubles it in place, one copies a
// texture's texels into it.
public class Dispatcher : MonoBehaviour
{
    public ComputeShader shader;

    static string Text(uint[] values)
    {
        return string.Join(" ", System.Array.ConvertAll(values, v => v.ToString()));
    }

    void Start()
    {
        int fill = shader.FindKernel("Fill");
        int twice = shader.FindKernel("Double");
        Debug.Log("shader " + shader.name + " kernels " + fill + " " + twice + " missing " + shader.FindKernel("Halve"));

        ComputeBuffer buffer = new ComputeBuffer(16, 4);
        shader.SetInt("scale", 3);
        shader.SetInt("bias", 5);
        shader.SetBuffer(fill, "Output", buffer);
        shader.Dispatch(fill, 2, 1, 1);
        uint[] values = new uint[16];
        buffer.GetData(values);
        Debug.Log("filled " + Text(values));

        shader.SetBuffer(twice, "Output", buffer);
        shader.Dispatch(twice, 4, 1, 1);
        buffer.GetData(values);
        Debug.Log("doubled " + Text(values));

        // Sample copies the red channel of a 4x4 texture, row by row from the bottom, into the buffer.
        int sample = shader.FindKernel("Sample");
        Texture2D texture = new Texture2D(4, 4);
        Color32[] pixels = new Color32[16];
        for (int i = 0; i < 16; ++i)
            pixels[i] = new Color32 { r = (byte)(10 * i + 7), g = 200, b = 100, a = 255 };
        texture.SetPixels32(pixels);
        texture.Apply(false, false);
        shader.SetTexture(sample, "Source", texture);
        shader.SetBuffer(sample, "Output", buffer);
        shader.Dispatch(sample, 1, 1, 1);
        buffer.GetData(values);
        Debug.Log("sampled " + Text(values));

        try
        {
            shader.SetTexture(sample, "Source", null);
            Debug.Log("no texture accepted");
        }
        catch (System.NullReferenceException)
        {
            Debug.Log("no texture refused");
        }

        buffer.Release();
        try
        {
            shader.SetBuffer(sample, "Output", buffer);
            Debug.Log("released buffer accepted");
        }
        catch (System.NullReferenceException error)
        {
            Debug.Log("released buffer refused: " + error.Message);
        }
        Application.Quit();
    }
}
