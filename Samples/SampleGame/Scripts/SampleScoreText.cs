using System.Collections.Generic;
using TolvaEngine;

// The score panel's text on the overlay canvas: laid out by a text generator in the built-in font
// at 16 pixels, white, centred in the panel's 90 by 30 pixels (10 in from the screen's left and top
// edges), and drawn by its canvas renderer with the font's texture through the default canvas
// material, which adds white to the texture's colour so that only its coverage (alpha) shows.
// The text's preferred width is the sum of its glyphs' advances at that size; it logs it.
public class SampleScoreText : MonoBehaviour
{
    const string kPart = "SampleScoreText";
    const float kWidth = 90, kHeight = 30, kMargin = 10;
    const int kFontSize = 16;
    public string text = "Score 0";

    void Awake()
    {
        SampleProgress.Expect(kPart);
    }

    void Start()
    {
        Font font = Resources.GetBuiltinResource<Font>("Arial.ttf");
        TextGenerationSettings settings = new TextGenerationSettings();
        settings.font = font;
        settings.fontSize = kFontSize;
        settings.color = Color.white;
        settings.scaleFactor = 1;
        settings.lineSpacing = 1;
        settings.textAnchor = TextAnchor.MiddleCenter;
        settings.generationExtents = new Vector2(kWidth, kHeight);
        settings.pivot = new Vector2(0.5f, 0.5f);
        settings.horizontalOverflow = HorizontalWrapMode.Overflow;
        settings.verticalOverflow = VerticalWrapMode.Overflow;

        using (TextGenerator generator = new TextGenerator())
        {
            float preferredWidth = generator.GetPreferredWidth(text, settings);
            generator.Populate(text, settings);
            Vector3 centre = new Vector3(-Screen.width / 2f + kMargin + kWidth / 2f, Screen.height / 2f - kMargin - kHeight / 2f, 0);
            var quads = new List<UIVertex>(generator.verts);
            for (int i = 0; i < quads.Count; ++i)
            {
                UIVertex vertex = quads[i];
                vertex.position += centre;
                quads[i] = vertex;
            }
            Material material = new Material(Canvas.GetDefaultCanvasMaterial());
            material.SetVector("_TextureSampleAdd", new Vector4(1, 1, 1, 0));
            CanvasRenderer renderer = GetComponent<CanvasRenderer>();
            renderer.SetVertices(quads);
            renderer.SetMaterial(material, font.material.mainTexture);
            SampleProgress.Report(kPart, "\"" + text + "\" in the built-in font at " + kFontSize + " pixels is " + preferredWidth + " pixels wide");
        }
    }
}
