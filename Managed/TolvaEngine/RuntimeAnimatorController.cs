namespace TolvaEngine
{
    // A controller asset an animator (or an AnimatorControllerPlayable) runs: its parameters,
    // layers, state machines and clips.
    public class RuntimeAnimatorController : Object
    {
    }
}
