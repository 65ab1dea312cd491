using TolvaEngine;

// Without a clip, its game object's source plays this filter as its voice: 0.1 in every sample.
public class ConstantVoice : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels)
    {
        for (int i = 0; i < data.Length; ++i)
            data[i] = 0.1f;
    }
}
