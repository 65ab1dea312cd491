using TolvaEngine;

// Makes compute buffers on the graphics device, writes and reads them back, copies counters,
// and refuses an empty buffer and a released one.
public class Buffers : MonoBehaviour
{
    static string Text(int[] values)
    {
        return string.Join(" ", System.Array.ConvertAll(values, v => v.ToString()));
    }

    static string Text(float[] values)
    {
        return string.Join(" ", System.Array.ConvertAll(values, v => v.ToString(System.Globalization.CultureInfo.InvariantCulture)));
    }

    void Start()
    {
        ComputeBuffer ints = new ComputeBuffer(4, 4);
        Debug.Log("ints " + ints.count + "x" + ints.stride);
        ints.SetData(new int[] { 10, 20, 30, 40 });
        int[] back = new int[4];
        ints.GetData(back);
        Debug.Log("read " + Text(back));

        // Six elements into four: the last two are not written, nor read into.
        ints.SetData(new int[] { 1, 2, 3, 4, 5, 6 });
        int[] longer = new int[] { -1, -1, -1, -1, -1, -1 };
        ints.GetData(longer);
        Debug.Log("clamped " + Text(longer));

        // Three floats into 8-byte elements: only the first whole element is written.
        ComputeBuffer pairs = new ComputeBuffer(2, 8);
        pairs.SetData(new float[] { 0, 0, 0, 0 });
        pairs.SetData(new float[] { 1.5f, 2.5f, 3.5f });
        float[] floats = new float[4];
        pairs.GetData(floats);
        Debug.Log("whole elements " + Text(floats));

        // A default buffer has no counter to copy; a counter buffer gets its counter on the GL
        // device when a kernel binds it, so before that nothing is copied either.
        ComputeBuffer counted = new ComputeBuffer(8, 4, ComputeBufferType.Counter);
        ComputeBuffer plain = new ComputeBuffer(4, 4);
        ComputeBuffer into = new ComputeBuffer(2, 4);
        into.SetData(new int[] { 7, 7 });
        ComputeBuffer.CopyCount(plain, into, 0);
        int[] count = new int[2];
        into.GetData(count);
        Debug.Log("no counter " + Text(count));
        ComputeBuffer.CopyCount(counted, into, 4);
        into.GetData(count);
        Debug.Log("counter " + Text(count));

        try
        {
            new ComputeBuffer(0, 4);
        }
        catch (System.ArgumentException e)
        {
            Debug.Log("empty: " + e.Message);
        }

        ints.Release();
        ints.Release();
        try
        {
            Debug.Log("released " + ints.count);
        }
        catch (System.NullReferenceException)
        {
            Debug.Log("released buffer refused");
        }
        pairs.Release();
        counted.Dispose();
        plain.Release();
        into.Release();
    }

    void Update()
    {
        Application.Quit();
    }
}
