using TolvaEngine;

public class Notes : ScriptableObject {}

// A destroyed object's wrapper compares equal to null once the destruction has happened (it is
// delayed to the end of the frame), and a live one does not.
public class EqualityCases : MonoBehaviour
{
    Victim victim;
    Notes notes;
    Notes otherNotes;
    int frame;

    static string Report(string name, Object o)
    {
        bool asBool = o;
        return name + ": == null " + (o == null) + ", != null " + (o != null) + ", as bool " + asBool + ", Equals(null) " +
               ((object)o != null ? o.Equals(null).ToString() : "-") + ", reference null " + ((object)o == null);
    }

    void Start()
    {
        victim = GetComponent(typeof(Victim)) as Victim;
        notes = ScriptableObject.CreateInstance<Notes>();
        otherNotes = ScriptableObject.CreateInstance<Notes>();
        Debug.Log(Report("victim before", victim));
        Object.Destroy(victim);
        Object.Destroy(notes);
        Debug.Log(Report("victim destroyed this frame", victim));
        Debug.Log("notes equal themselves " + (notes == notes) + ", the other notes " + (notes == otherNotes) + " " + notes.Equals(otherNotes) +
                  ", a string " + notes.Equals("notes"));
    }

    void Update()
    {
        if (++frame < 2)
            return;
        Debug.Log(Report("victim after", victim));
        Debug.Log(Report("notes after", notes));
        Debug.Log(Report("other notes", otherNotes));
        Debug.Log(Report("this", this));
        Debug.Log(Report("no object", null));
        Application.Quit();
    }
}
