using TolvaEngine;

// A game's preferences: each kind stored and read back, a value of another kind read as the
// default, deleted keys gone.
public class PreferencesProbe : MonoBehaviour
{
    void Start()
    {
        Debug.Log("HasKey before " + PlayerPrefs.HasKey("Count"));
        Debug.Log("Stored " + PlayerPrefs.SetInt("Count", 5) + " " + PlayerPrefs.SetFloat("Ratio", 0.5f) + " " +
                  PlayerPrefs.SetString("Name", "caf\u00e9") + " " + PlayerPrefs.SetString("Empty", ""));
        PlayerPrefs.Save();
        Debug.Log("Int " + PlayerPrefs.GetInt("Count") + " " + PlayerPrefs.GetInt("Missing", -1) + " " +
                  PlayerPrefs.GetInt("Ratio", -2));
        Debug.Log("Float " + (PlayerPrefs.GetFloat("Ratio") == 0.5f) + " " + (PlayerPrefs.GetFloat("Count", 2.5f) == 2.5f));
        Debug.Log("String [" + PlayerPrefs.GetString("Name") + "] [" + PlayerPrefs.GetString("Empty", "default") + "] [" +
                  PlayerPrefs.GetString("Missing", "none") + "]");
        Debug.Log("HasKey " + PlayerPrefs.HasKey("Count"));
        PlayerPrefs.DeleteKey("Count");
        Debug.Log("After DeleteKey " + PlayerPrefs.HasKey("Count") + " " + PlayerPrefs.GetInt("Count", 7));
        PlayerPrefs.DeleteAll();
        Debug.Log("After DeleteAll " + PlayerPrefs.HasKey("Name"));
        Application.Quit();
    }
}
