using TolvaEngine;

// One of the probe's four kinds of component, told apart by their class.
public class Delta : MonoBehaviour
{
}
