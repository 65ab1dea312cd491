using TolvaEngine;

public class Shell : MonoBehaviour {}

public class Settings : ScriptableObject {}
