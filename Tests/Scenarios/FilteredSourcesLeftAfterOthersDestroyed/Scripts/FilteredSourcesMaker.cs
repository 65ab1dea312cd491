using System.Collections.Generic;
using TolvaEngine;

// Makes 240 looping 2D sources of the clip, each with a filter: in turn an echo (10 ms, no decay),
// a chorus (its defaults), a reverb (its room at -10000 mB) or a script filter that doubles; every
// twelfth plays. It also makes 30 reverb zones far beyond the listener's reach. The same frame it
// destroys every source but the last one of each kind among those playing, and two zones in
// three, first, last and between.
public class FilteredSourcesMaker : MonoBehaviour
{
    public AudioClip clip;

    const int kSources = 240;
    const int kPlayingEvery = 12;
    const int kZones = 30;

    void Start()
    {
        List<GameObject> made = new List<GameObject>();
        int[] lastOfKind = new int[4];
        for (int i = 0; i < kSources; ++i)
        {
            GameObject filtered = new GameObject("Filtered" + i);
            filtered.SetActive(false);
            AudioSource source = filtered.AddComponent<AudioSource>();
            source.clip = clip;
            source.loop = true;
            source.playOnAwake = false;
            int kind = (i / kPlayingEvery) % 4;
            if (kind == 0)
            {
                AudioEchoFilter echo = filtered.AddComponent<AudioEchoFilter>();
                echo.delay = 10.0f;
                echo.decayRatio = 0.0f;
                source.volume = 0.1f;
            }
            else if (kind == 1)
            {
                filtered.AddComponent<AudioChorusFilter>();
                source.volume = 0.1f;
            }
            else if (kind == 2)
            {
                filtered.AddComponent<AudioReverbFilter>().room = -10000.0f;
                source.volume = 0.2f;
            }
            else
            {
                filtered.AddComponent<DoublingFilter>();
                source.volume = 0.1f;
            }
            filtered.SetActive(true);
            if (i % kPlayingEvery == 0)
            {
                source.Play();
                lastOfKind[kind] = i;
            }
            made.Add(filtered);
        }
        int destroyed = 0;
        for (int i = 0; i < kSources; ++i)
        {
            if (System.Array.IndexOf(lastOfKind, i) >= 0)
                continue;
            Destroy(made[i]);
            ++destroyed;
        }
        List<GameObject> zones = new List<GameObject>();
        for (int i = 0; i < kZones; ++i)
        {
            GameObject zone = new GameObject("Zone" + i);
            zone.transform.position = new Vector3(1000.0f + 100.0f * i, 0.0f, 0.0f);
            AudioReverbZone reverb = zone.AddComponent<AudioReverbZone>();
            reverb.minDistance = 5.0f;
            reverb.maxDistance = 10.0f;
            zones.Add(zone);
        }
        int zonesLeft = 0;
        for (int i = 0; i < kZones; ++i)
        {
            if (i % 3 == 1)
                ++zonesLeft;
            else
                Destroy(zones[i]);
        }
        Debug.Log("FilteredSourcesMaker: made " + kSources + ", destroyed " + destroyed + ", zones left " + zonesLeft);
    }
}
