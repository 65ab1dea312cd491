using System;
using System.Collections;
using TolvaEngine;

// Loads the game's resources by path as a script meets them: text and a texture by their path
// below a Resources folder, whatever the case and separator; a folder's resources; the asset of a
// scene that is not a resource; an asynchronous load.
public class ResourceLoader : MonoBehaviour
{
    public TextAsset other;

    IEnumerator Start()
    {
        TextAsset intro = Resources.Load<TextAsset>("Notes/Intro");
        Debug.Log("intro [" + intro.text.Replace("\n", "|") + "] name " + intro.name);
        Debug.Log("same asset by other case and separator " + (Resources.Load("NOTES\\intro", typeof(TextAsset)) == intro));
        Texture2D tile = Resources.Load<Texture2D>("textures/tile");
        Color top = tile.GetPixel(0, 1);
        Debug.Log("tile " + tile.width + "x" + tile.height + " top left " + top.r + " " + top.g + " " + top.b);
        Debug.Log("text as a texture " + (Resources.Load<Texture2D>("notes/intro") == null) + " with extension " + (Resources.Load("Notes/Intro.txt") == null));
        Debug.Log("deep " + Resources.Load<TextAsset>("deep").text.Trim());
        TextAsset[] notes = Resources.LoadAll<TextAsset>("notes");
        Array.Sort(notes, (a, b) => string.CompareOrdinal(a.name, b.name));
        Debug.Log("notes " + notes.Length + " " + notes[0].name + " " + notes[1].name + " everything " + Resources.LoadAll("").Length);
        Debug.Log("scene asset [" + other.text.Trim() + "] not a resource " + (Resources.Load("Other") == null));

        ResourceRequest request = Resources.LoadAsync<TextAsset>("notes/later");
        yield return request;
        Debug.Log("async done " + request.isDone + " [" + ((TextAsset)request.asset).text.Trim() + "]");
        Application.Quit();
    }
}
