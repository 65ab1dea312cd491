using TolvaEngine;

public class GameSettings : ScriptableObject
{
    public int level = 3;
}
