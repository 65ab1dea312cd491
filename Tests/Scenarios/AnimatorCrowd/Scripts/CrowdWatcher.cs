using TolvaEngine;

// Makes a crowd of copies of the animated rig, more than the animators' passes take in one chunk,
// and checks in frame 9 that every copy's cube stands where the original's does.
public class CrowdWatcher : MonoBehaviour
{
    public GameObject rig;
    public Transform cube;
    Transform[] cubes;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
        cubes = new Transform[599];
        for (int i = 0; i < cubes.Length; ++i)
        {
            GameObject copy = (GameObject)Instantiate(rig);
            cubes[i] = copy.transform.GetChild(0);
        }
    }

    void LateUpdate()
    {
        if (frame == 9)
        {
            float x = cube.localPosition.x;
            int alike = 0;
            foreach (Transform c in cubes)
                if (c.localPosition == cube.localPosition)
                    alike++;
            Debug.Log("frame 9 cube x " + x.ToString("F3") + " copies alike " + alike + " of " + cubes.Length);
            Application.Quit();
        }
        frame++;
    }
}
