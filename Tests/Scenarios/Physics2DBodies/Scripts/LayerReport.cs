using TolvaEngine;

// Where a box dropped over a floor on layer 9 is after 60 steps: through it from layer 8, on it
// from layer 0.
public class LayerReport : MonoBehaviour
{
    int steps;

    void FixedUpdate()
    {
        if (++steps != 61)
            return;
        float y = transform.position.y;
        Debug.Log(name + " on layer " + gameObject.layer + " fell through " + (y < -1.0f) + " rests on the floor " + (y > 0.9f && y < 1.1f));
    }
}
