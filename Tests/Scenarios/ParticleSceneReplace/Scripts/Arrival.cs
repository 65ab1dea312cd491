using TolvaEngine;

// The second scene's one object: it tells the keeper when the scene that replaced the first has
// awoken.
public class Arrival : MonoBehaviour
{
    void Awake()
    {
        Keeper.arrivedAtFrame = Time.frameCount;
    }
}
