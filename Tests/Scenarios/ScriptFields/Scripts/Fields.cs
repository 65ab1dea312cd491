using System;
using System.Collections.Generic;
using TolvaEngine;

public enum Mood { Calm, Cheerful, Grumpy }

[Serializable]
public class Stats
{
    public int level;
    public string title;
    public Stats inner;
}

// Logs each of its serialized fields as the scene gave them, and quits at its first update.
public class Fields : MonoBehaviour
{
    public int count = 1;
    public float speed = 1.0f;
    public string label = "initial";
    public bool flag;
    public Mood mood;
    public int[] numbers;
    public List<string> names;
    public Stats stats;
    public List<Stats> history;
    public Fields other;
    public GameObject target;
    public int untouched = 42;
    [SerializeField] int hidden;
    [NonSerialized] public int skipped = 5;

    void Start()
    {
        Debug.Log("count " + count);
        Debug.Log("speed x 4 = " + (int)(speed * 4));
        Debug.Log("label " + label);
        Debug.Log("flag " + flag);
        Debug.Log("mood " + mood);
        Debug.Log("numbers " + numbers.Length + ": " + numbers[0] + " " + numbers[1] + " " + numbers[2]);
        Debug.Log("names " + names.Count + ": " + names[0] + " " + names[1]);
        Debug.Log("stats " + stats.level + " " + stats.title);
        Debug.Log("history " + history.Count + ": " + history[0].level + " " + history[1].title);
        Debug.Log("other " + (other != null ? other.label : "none"));
        Debug.Log("target " + (target != null ? target.GetComponent<Fields>().label : "none"));
        Debug.Log("untouched " + untouched);
        Debug.Log("hidden " + hidden);
        Debug.Log("skipped " + skipped);
    }

    void Update()
    {
        Application.Quit();
    }
}
