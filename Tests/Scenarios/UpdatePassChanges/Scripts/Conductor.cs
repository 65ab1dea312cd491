using TolvaEngine;

// Runs first in every frame's update pass and changes the members later in the same pass: in
// frame 2 it disables the sleeper, destroys the victim at once and deactivates the hidden game
// object; in frame 3 it enables the sleeper again; it quits in frame 4.
public class Conductor : MonoBehaviour
{
    public static int frame;

    public Member sleeper;
    public Member victim;
    public GameObject hidden;

    void Update()
    {
        ++frame;
        Debug.Log("Conductor frame " + frame);
        if (frame == 2)
        {
            sleeper.enabled = false;
            DestroyImmediate(victim);
            hidden.SetActive(false);
        }
        else if (frame == 3)
        {
            sleeper.enabled = true;
        }
        else if (frame == 4)
        {
            Application.Quit();
        }
    }
}
