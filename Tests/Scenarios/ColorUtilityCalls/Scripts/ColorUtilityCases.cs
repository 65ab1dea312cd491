using TolvaEngine;

// Colours from HTML text as a script parses them: the 22 names in any letter case, the four
// lengths of hexadecimal codes, and texts that are no colour (read as opaque white).
public class ColorUtilityCases : MonoBehaviour
{
    static readonly string[] kTexts = {
        "red", "cyan", "blue", "darkblue", "lightblue", "purple", "yellow", "lime", "fuchsia", "white", "silver",
        "grey", "black", "orange", "brown", "maroon", "green", "olive", "navy", "teal", "aqua", "magenta",
        "ReD", "MAGENTA", "#F0A", "#F0A8", "#12ab9C", "#12AB9C40",
        "gray", "#12345", "#GGG", "", "red ", "#123456789"
    };

    void Start()
    {
        foreach (string text in kTexts)
        {
            Color32 c;
            c.r = 1; c.g = 2; c.b = 3; c.a = 4;
            bool parsed = ColorUtility.TryParseHtmlString(text, out c);
            Debug.Log("colour [" + text + "] " + parsed + " " + c.r + " " + c.g + " " + c.b + " " + c.a);
        }
        Color32 none;
        Debug.Log("colour null " + ColorUtility.TryParseHtmlString(null, out none) + " " + none.r + " " + none.a);
        Application.Quit();
    }
}
