using TolvaEngine;

// Starts 2,000 reverb zones of preset 10 in the frame the scene loads, each 5 to 10 units around
// a point 100 to 2,099 units from the listener (out of its reach), then destroys every fourth in
// the next frame. Logs how many it started and how many stayed.
public class ZoneCrowd : MonoBehaviour
{
    const int kZones = 2000;
    readonly AudioReverbZone[] zones = new AudioReverbZone[kZones];
    int frame;

    void Awake()
    {
        for (int i = 0; i < kZones; ++i)
        {
            GameObject far = new GameObject("Far" + i);
            far.transform.position = new Vector3(100f + i, 0f, 0f);
            AudioReverbZone zone = far.AddComponent<AudioReverbZone>();
            zone.reverbPreset = AudioReverbPreset.Arena;
            zone.minDistance = 5f;
            zone.maxDistance = 10f;
            zones[i] = zone;
        }
        Debug.Log("ZoneCrowd: started " + FindObjectsOfType<AudioReverbZone>().Length);
    }

    void Update()
    {
        if (++frame != 1)
            return;
        for (int i = 0; i < kZones; i += 4)
            Destroy(zones[i].gameObject);
    }

    void LateUpdate()
    {
        if (frame == 2)
            Debug.Log("ZoneCrowd: stayed " + FindObjectsOfType<AudioReverbZone>().Length);
    }
}
