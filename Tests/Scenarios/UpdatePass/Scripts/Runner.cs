using TolvaEngine;

// Overrides the walker's Update; quits on its fourth frame.
public class Runner : Walker
{
    protected override void Update()
    {
        ++frames;
        Debug.Log("Runner step " + frames);
        if (frames == 4)
            Application.Quit();
    }
}
