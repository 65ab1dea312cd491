using TolvaEngine;

// Says when its renderer comes into and goes out of the cameras' sight.
public class Seen : MonoBehaviour
{
    void OnBecameVisible() { Debug.Log(name + " became visible in frame " + CasterWatcher.frame); }
    void OnBecameInvisible() { Debug.Log(name + " became invisible in frame " + CasterWatcher.frame); }
}
