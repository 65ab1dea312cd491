using System.Collections;
using TolvaEngine;

// Makes a copy of its prefab every few seconds somewhere around itself, up to a limit.
public class Spawner : MonoBehaviour
{
    public GameObject prefab;
    public float interval = 2f;
    public float radius = 4f;
    public int limit = 10;

    int spawned;

    IEnumerator Start()
    {
        while (spawned < limit)
        {
            yield return new WaitForSeconds(interval);
            SpawnOne();
        }
    }

    void SpawnOne()
    {
        if (prefab == null)
            return;
        Vector3 place = transform.position + Random.insideUnitSphere * radius;
        place.y = transform.position.y;
        Quaternion facing = Quaternion.Euler(0f, Random.Range(0f, 360f), 0f);
        GameObject copy = Instantiate(prefab, place, facing);
        copy.name = prefab.name + " " + spawned;
        spawned++;
    }
}
