using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Threading;
using TolvaEngine;

// Lays text out as a game does: a TextMesh's text and colour, a GUIText's fields, a TextGenerator
// in a box, and the dynamic font's glyph queries and texture rebuilds. The bitmap font "Pixels"
// of the scene: size 10, line spacing 12, pixel scale 0.1; a 5 wide with advance 6, b 6 and 7,
// V 7 and 8, space 3; V then a kerns by -2.
public class TextProbe : MonoBehaviour
{
    public Font bitmapFont;
    int m_Rebuilds;

    // Three decimals at most, and 0 for -0.
    static string F(float value) { return (Math.Round(value, 3) + 0.0).ToString("0.###", System.Globalization.CultureInfo.InvariantCulture); }

    void Start()
    {
        Debug.Log("sizes CharacterInfo " + Marshal.SizeOf(typeof(CharacterInfo)) + " UIVertex " + Marshal.SizeOf(typeof(UIVertex))
                  + " UICharInfo " + Marshal.SizeOf(typeof(UICharInfo)) + " UILineInfo " + Marshal.SizeOf(typeof(UILineInfo)));

        // The mesh's bounds are the text's rectangle times the pixel scale: "ab" 13 x 12 pixels;
        // two lines 24 high; "Va" 8 - 2 + 6 wide, kerned across markup too.
        TextMesh textMesh = GetComponent<TextMesh>();
        Renderer renderer = GetComponent<Renderer>();
        Debug.Log("mesh " + textMesh.text + " " + F(renderer.bounds.size.x) + " x " + F(renderer.bounds.size.y));
        foreach (string text in new string[] { "ab\nab", "Va", "V<color=red>a</color>", "V<bold>a" })
        {
            textMesh.text = text;
            Debug.Log("mesh " + text.Replace("\n", "|") + " " + F(renderer.bounds.size.x) + " x " + F(renderer.bounds.size.y));
        }
        textMesh.color = new Color(1, 0, 0, 1);
        textMesh.anchor = TextAnchor.MiddleCenter;
        Debug.Log("mesh centre " + F(renderer.bounds.center.x) + " " + F(renderer.bounds.center.y) + " colour " + textMesh.color + " anchor " + textMesh.anchor);

        GUIText label = FindObjectOfType<GUIText>();
        label.text = "ba";
        label.anchor = TextAnchor.LowerRight;
        label.color = new Color(0, 1, 0, 0.5f);
        label.pixelOffset = new Vector2(3, 4);
        Debug.Log("label " + label.text + " " + label.anchor + " " + label.color + " " + label.pixelOffset + " " + label.font.name);

        Generate();
        Refuse(textMesh);
        DynamicFont();
        Application.Quit();
    }

    void Generate()
    {
        TextGenerator generator = new TextGenerator();
        TextGenerationSettings settings = new TextGenerationSettings();
        settings.font = bitmapFont;
        settings.color = Color.white;
        settings.scaleFactor = 1;
        settings.lineSpacing = 1;
        settings.richText = true;
        settings.generationExtents = new Vector2(100, 50);
        settings.pivot = new Vector2(0, 1);
        bool valid = generator.Populate("ab\nb", settings);
        IList<UIVertex> verts = generator.verts;
        IList<UILineInfo> lines = generator.lines;
        Debug.Log("generator " + valid + " vertices " + generator.vertexCount + " " + verts.Count + " characters " + generator.characterCount
                  + " lines " + generator.lineCount + " second line " + lines[1].startCharIdx + " at " + F(lines[1].topY)
                  + " b " + F(verts[4].position.x) + " " + F(verts[6].position.y));
        Debug.Log("generator arrays " + generator.GetVerticesArray().Length + " " + generator.GetCharactersArray().Length + " "
                  + generator.GetLinesArray().Length + " extents " + generator.rectExtents);
        try
        {
            generator.GetVertices(null);
        }
        catch (ArgumentException e)
        {
            Debug.Log("null list: " + e.Message);
        }
        settings.font = null;
        Debug.Log("no font " + generator.Populate("x", settings) + " vertices " + generator.vertexCount);
        generator.Dispose();
        generator.Dispose();
        try
        {
            Debug.Log("after dispose " + generator.vertexCount);
        }
        catch (NullReferenceException)
        {
            Debug.Log("after dispose: NullReferenceException");
        }
    }

    void Refuse(TextMesh textMesh)
    {
        string refused = "nothing";
        Thread thread = new Thread(() =>
        {
            try
            {
                textMesh.text = "elsewhere";
            }
            catch (ArgumentException)
            {
                refused = "ArgumentException";
            }
        });
        thread.Start();
        thread.Join();
        Debug.Log("other thread: " + refused + ", text " + textMesh.text.Replace("\n", "|"));
    }

    void DynamicFont()
    {
        Font.textureRebuilt += rebuilt => ++m_Rebuilds;
        Font font = Font.CreateDynamicFontFromOSFont("Liberation Sans", 16);
        CharacterInfo info;
        bool before = font.GetCharacterInfo('x', out info, 16);
        font.RequestCharactersInTexture("x", 16);
        bool after = font.GetCharacterInfo('x', out info, 16);
        Debug.Log("dynamic " + font.fontNames[0] + " x before " + before + " after " + after + " size " + info.size + " advance " + (info.width > 0));

        // Large glyphs fill the texture until it is rebuilt.
        string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        for (int size = 60; size <= 300 && m_Rebuilds == 0; size += 40)
            font.RequestCharactersInTexture(alphabet, size);
        Debug.Log("texture rebuilt " + (m_Rebuilds > 0));

        TextGenerator generator = new TextGenerator();
        TextGenerationSettings settings = new TextGenerationSettings();
        settings.font = font;
        settings.color = Color.white;
        settings.fontSize = 30;
        settings.scaleFactor = 1;
        settings.lineSpacing = 1;
        settings.resizeTextForBestFit = true;
        settings.resizeTextMinSize = 10;
        settings.resizeTextMaxSize = 20;
        settings.horizontalOverflow = HorizontalWrapMode.Overflow;
        settings.generationExtents = new Vector2(400, 400);
        generator.Populate("Fit", settings);
        int roomy = generator.fontSizeUsedForBestFit;
        settings.generationExtents = new Vector2(400, 1);
        generator.Populate("Fit", settings);
        Debug.Log("best fit " + roomy + " then " + generator.fontSizeUsedForBestFit + " vertices " + generator.vertexCount);
        generator.Dispose();
    }
}
