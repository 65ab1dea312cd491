using TolvaEngine;

// Makes compute buffers on the Direct3D 11 device, writes and reads them back, and copies the
// hidden counter of an append buffer, which starts at zero.
public class D3D11Buffers : MonoBehaviour
{
    static string Text(int[] values)
    {
        return string.Join(" ", System.Array.ConvertAll(values, v => v.ToString()));
    }

    void Start()
    {
        ComputeBuffer ints = new ComputeBuffer(4, 4);
        ints.SetData(new int[] { 10, 20, 30, 40 });
        int[] back = new int[4];
        ints.GetData(back);
        Debug.Log("read " + Text(back));

        // Six elements into four: the last two are not written, nor read into.
        ints.SetData(new int[] { 1, 2, 3, 4, 5, 6 });
        int[] longer = new int[] { -1, -1, -1, -1, -1, -1 };
        ints.GetData(longer);
        Debug.Log("clamped " + Text(longer));

        ComputeBuffer appended = new ComputeBuffer(8, 4, ComputeBufferType.Append);
        ComputeBuffer into = new ComputeBuffer(2, 4);
        into.SetData(new int[] { 7, 7 });
        ComputeBuffer.CopyCount(appended, into, 4);
        int[] count = new int[2];
        into.GetData(count);
        Debug.Log("append counter " + Text(count));

        ints.Release();
        appended.Release();
        into.Release();
    }

    void Update()
    {
        Application.Quit();
    }
}
