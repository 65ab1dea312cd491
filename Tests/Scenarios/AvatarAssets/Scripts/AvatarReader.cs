using TolvaEngine;

// Reads three loaded avatars and a missing one: whether each holds a skeleton and whether it
// describes a humanoid.
public class AvatarReader : MonoBehaviour
{
    public Avatar bare;
    public Avatar generic;
    public Avatar human;
    public Avatar missing;

    static void Show(Avatar avatar)
    {
        Debug.Log(avatar.name + ": valid " + avatar.isValid + ", human " + avatar.isHuman);
    }

    void Start()
    {
        Show(bare);
        Show(generic);
        Show(human);
        Debug.Log("missing: " + (missing == null ? "none" : missing.name));
        Application.Quit();
    }
}
