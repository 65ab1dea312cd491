namespace TolvaEngine
{
    // The animation player component: a director player that plays the playable graphs scripts
    // hand it.
    public sealed class Animator : Experimental.Director.DirectorPlayer
    {
    }
}
