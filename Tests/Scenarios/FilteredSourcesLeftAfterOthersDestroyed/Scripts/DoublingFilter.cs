using TolvaEngine;

// Doubles every sample that passes through its game object's source.
public class DoublingFilter : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels)
    {
        for (int i = 0; i < data.Length; ++i)
            data[i] *= 2.0f;
    }
}
