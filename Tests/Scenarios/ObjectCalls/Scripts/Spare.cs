using TolvaEngine;

public class Spare : MonoBehaviour {}
