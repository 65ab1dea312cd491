using TolvaEngine;

// Counts its frames in an Update that a derived script overrides.
public class Walker : MonoBehaviour
{
    protected int frames;

    protected virtual void Update()
    {
        ++frames;
        Debug.Log("Walker step " + frames + " by " + name);
    }
}
