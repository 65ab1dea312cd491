namespace TolvaEngine
{
    // The base of every asset an animator state can play.
    public class Motion : Object
    {
    }
}
