using TolvaEngine;

// The game's 2D settings reach the world: its gravity sets when the crate lands, and its layer
// matrix lets the ghost fall through the floor.
public class SettingsReport : MonoBehaviour
{
    public Transform ghost;
    int steps;

    void FixedUpdate()
    {
        if (++steps != 100)
            return;
        Debug.Log("Ghost fell through the floor " + (ghost.position.y < -1.0f));
        Application.Quit();
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        Debug.Log("Crate enter " + collision.collider.name + " step " + steps);
    }
}
