using TolvaEngine;

// Rays down onto three character controllers. Walker (height 2, radius 0.5, centre 1 above its
// feet at y = 0) is an upright capsule: a ray down from y = 10 above its axis meets its top at
// y = 2, 8 m down; one 0.4 off the axis meets the top cap at 1.5 + sqrt(0.5² - 0.4²) = 1.8, 8.2 m
// down. Thin (skin width 0) was refused: the ray over it meets nothing. Ghost asked to be a trigger
// and is a solid controller all the same: its top is met too.
public class Referee : MonoBehaviour
{
    void Start()
    {
        RaycastHit hit;
        bool axis = Physics.Raycast(new Vector3(0, 10, 0), Vector3.down, out hit, 20.0f);
        Debug.Log("Walker's top met " + axis + " at " + (axis && Mathf.Abs(hit.distance - 8.0f) < 0.01f));
        bool side = Physics.Raycast(new Vector3(0.4f, 10, 0), Vector3.down, out hit, 20.0f);
        Debug.Log("Walker's cap met " + side + " at " + (side && Mathf.Abs(hit.distance - 8.2f) < 0.01f));
        Debug.Log("Thin met " + Physics.Raycast(new Vector3(5, 10, 0), Vector3.down, 20.0f));
        Debug.Log("Ghost met " + Physics.Raycast(new Vector3(-5, 10, 0), Vector3.down, out hit, 20.0f, Physics.DefaultRaycastLayers,
                                                    QueryTriggerInteraction.Ignore));
        Application.Quit();
    }
}
