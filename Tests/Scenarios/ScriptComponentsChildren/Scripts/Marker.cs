using TolvaEngine;

public interface IMarked {}

public class Marker : MonoBehaviour, IMarked {}
