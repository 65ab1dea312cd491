using TolvaEngine;

// Runs the two kernels of a compute shader the scene stores on a buffer and reads it back: one
// fills each element with its index times a scale plus a bias, the other doubles it in place.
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
        buffer.Release();
        Application.Quit();
    }
}
