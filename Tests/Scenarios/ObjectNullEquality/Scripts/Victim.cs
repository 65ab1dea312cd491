using TolvaEngine;

public class Victim : MonoBehaviour {}
