using TolvaEngine;

// Runs the two kernels of a compute shader on buffers of 16 numbers and reads each buffer back
// with GetData: before any kernel ran, after Twice (two groups of eight), and after
// TwicePlusThree (four groups of four) on a second buffer.
public class Doubler : MonoBehaviour
{
    public ComputeShader shader;

    static string Text(int[] values)
    {
        return string.Join(" ", System.Array.ConvertAll(values, v => v.ToString()));
    }

    void Start()
    {
        Debug.Log("type " + SystemInfo.graphicsDeviceType + " compute " + SystemInfo.supportsComputeShaders);
        int twice = shader.FindKernel("Twice");
        int plusThree = shader.FindKernel("TwicePlusThree");
        Debug.Log("kernels " + twice + " " + plusThree + " missing " + shader.FindKernel("Halve"));

        ComputeBuffer result = new ComputeBuffer(16, 4);
        int[] values = new int[16];
        result.GetData(values);
        Debug.Log("made " + Text(values));

        shader.SetBuffer(twice, "Result", result);
        shader.Dispatch(twice, 2, 1, 1);
        result.GetData(values);
        Debug.Log("twice " + Text(values));

        ComputeBuffer shifted = new ComputeBuffer(16, 4);
        shader.SetBuffer(plusThree, "Values", shifted);
        shader.Dispatch(plusThree, 4, 1, 1);
        shifted.GetData(values);
        Debug.Log("twice plus three " + Text(values));
        result.GetData(values);
        Debug.Log("first kept " + Text(values));

        result.Release();
        shifted.Release();
        Application.Quit();
    }
}
