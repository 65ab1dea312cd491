using TolvaEngine;

// A script component and an interface that games find components by.
public interface IMarked {}

public class Marker : MonoBehaviour, IMarked {}
