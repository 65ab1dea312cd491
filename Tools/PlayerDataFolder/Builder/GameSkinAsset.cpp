/*
 * Builds the built-in skin as two objects in one file: a script record that names the managed skin
 * class, and a script object whose fields come from a table of styles. AddGameSkin adds the record
 * first and wakes it, then turns each table row into JSON fields through StyleFields and adds the
 * skin with a reference to the record. Images are referred to by local identifier, so they have to
 * be in the same file. A style that names an unknown image fails the whole skin.
 */
#include "Tools/PlayerDataFolder/Builder/GameSkinAsset.h"

#include "Tools/PlayerDataFolder/Builder/GameSkinTextures.h"
#include "Tools/PlayerDataFolder/Builder/SceneObjects.h"

namespace GameBuilder
{
namespace
{
// The nine-slice border of every framed style: the images' 2-texel frame and 2 texels of fill
// in each corner part.
const int kFrameBorder = 4;
// How thick sliders, scroll bars and their thumbs are.
const double kBarThickness = 12.0;
// Values for a style's m_Alignment; rows that use neither write a plain 0.
const int kUpperCenter = 1, kMiddleCenter = 4;
// The m_TextClipping value of the two text entry styles; the other rows write 0.
const int kClip = 1;

// One style of the skin: its field of the skin class, its name, the image of each state (normal,
// hover, active, focused, then their "on" forms; null for none) and its layout settings.
struct SkinStyle
{
    // The member of the skin object that receives this style, such as "m_button".
    const char* field;
    // Written as the style's own m_Name and quoted in errors; unlike field it has no prefix.
    const char* name;
    // The index is the state, as in kStateFields. A row may stop early, since the remaining
    // pointers are then null: "window" gives images to states 0 and 4 alone, m_Normal and
    // m_OnNormal.
    const char* backgrounds[8];
    bool   framed;          // a nine-slice border around the backgrounds
    bool   lightText;       // light text in the normal state (else the default black)
    int    alignment;
    bool   wordWrap;
    int    clipping;
    // The bars set their thickness across their length and leave 0 along it: the horizontal slider
    // has width 0 and height 12, the vertical one width 12 and height 0. The slider thumbs set
    // both.
    double fixedWidth;
    double fixedHeight;
    bool   stretchWidth;
    bool   stretchHeight;
};

// The styles in the order of the skin class's fields. The scroll bars' arrow buttons have no
// length, so the bars have none.
const SkinStyle kStyles[] = {
    {"m_box", "box", {"box"}, true, true, kUpperCenter, false, 0, 0, 0, true, false},
    {"m_button", "button", {"button", "button hover", "button active", nullptr, "button on", "button on hover"}, true, true, kMiddleCenter,
     false, 0, 0, 0, true, false},
    {"m_toggle", "toggle", {"toggle", "toggle hover", "toggle active", nullptr, "toggle on", "toggle on hover", "toggle on active"}, true,
     true, 0, false, 0, 0, 0, true, false},
    {"m_label", "label", {}, false, true, 0, true, 0, 0, 0, true, false},
    {"m_window", "window", {"window", nullptr, nullptr, nullptr, "window on"}, true, true, 0, false, 0, 0, 0, true, false},
    {"m_textField", "textfield", {"textfield", "textfield hover", nullptr, "textfield on"}, true, true, 0, false, kClip, 0, 0, true, false},
    {"m_textArea", "textarea", {"textfield", "textfield hover", nullptr, "textfield on"}, true, true, 0, true, kClip, 0, 0, true, false},
    {"m_horizontalSlider", "horizontalslider", {"horizontalslider"}, true, false, 0, false, 0, 0, kBarThickness, true, false},
    {"m_horizontalSliderThumb", "horizontalsliderthumb", {"slider thumb", "slidert humb hover", "slider thumb active"}, true, false, 0,
     false, 0, kBarThickness, kBarThickness, true, false},
    {"m_verticalSlider", "verticalslider", {"verticalslider"}, true, false, 0, false, 0, kBarThickness, 0, false, true},
    {"m_verticalSliderThumb", "verticalsliderthumb", {"slider thumb", "slidert humb hover", "slider thumb active"}, true, false, 0, false,
     0, kBarThickness, kBarThickness, true, false},
    {"m_horizontalScrollbar", "horizontalscrollbar", {"horizontal scrollbar"}, true, false, 0, false, 0, 0, kBarThickness, true, false},
    {"m_horizontalScrollbarThumb", "horizontalscrollbarthumb", {"horizontal scrollbar thumb"}, true, false, 0, false, 0, 0, kBarThickness,
     true, false},
    {"m_horizontalScrollbarLeftButton", "horizontalscrollbarleftbutton", {}, false, false, 0, false, 0, 0, 0, true, false},
    {"m_horizontalScrollbarRightButton", "horizontalscrollbarrightbutton", {}, false, false, 0, false, 0, 0, 0, true, false},
    {"m_verticalScrollbar", "verticalscrollbar", {"vertical scrollbar"}, true, false, 0, false, 0, kBarThickness, 0, false, true},
    {"m_verticalScrollbarThumb", "verticalscrollbarthumb", {"vertical scrollbar thumb"}, true, false, 0, false, 0, kBarThickness, 0, true,
     false},
    {"m_verticalScrollbarUpButton", "verticalscrollbarupbutton", {}, false, false, 0, false, 0, 0, 0, true, false},
    {"m_verticalScrollbarDownButton", "verticalscrollbardownbutton", {}, false, false, 0, false, 0, 0, 0, true, false},
    {"m_scrollView", "scrollview", {}, false, false, 0, false, 0, 0, 0, true, false},
};

// Runs parallel to SkinStyle::backgrounds, so the order of the two must change together.
const char* const kStateFields[8] = {"m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};

// An empty JSON object, the start of each group of fields built here.
JSONValue SkinFields()
{
    return Value(JSONValue::kObject);
}

// The same distance on four sides: Offset(4) gives m_Left, m_Right, m_Top and m_Bottom of 4.
JSONValue Offset(int all)
{
    JSONValue offset = SkinFields();
    for (const char* side : {"m_Left", "m_Right", "m_Top", "m_Bottom"})
        offset.members.emplace_back(side, Integer(all));
    return offset;
}

// An opaque grey: Grey(0.9) gives r, g and b of 0.9 and an alpha of 1.
JSONValue Grey(double level)
{
    JSONValue colour = SkinFields();
    for (const char* channel : {"r", "g", "b"})
        colour.members.emplace_back(channel, Number(level));
    colour.members.emplace_back("a", Number(1.0));
    return colour;
}

// Writes one table row as the fields of a style, replacing what fields held. On false, fields is
// only partly filled.
bool StyleFields(const SkinStyle& style, JSONValue& fields, std::string& error)
{
    fields = SkinFields();
    fields.members.emplace_back("m_Name", Text(style.name));
    for (int state = 0; state < 8; ++state)
    {
        JSONValue stateFields = SkinFields();
        if (const char* image = style.backgrounds[state])
        {
            // The lookup answers 0 for a name it does not know, so a table entry without a
            // matching image is caught here and does not become a reference to nothing.
            const int64_t identifier = GameSkinImageIdentifier(image);
            if (identifier == 0)
            {
                error = std::string("GameSkin/GameSkin.guiskin: the style ") + style.name + " names no image of the skin (\"" + image + "\")";
                return false;
            }
            stateFields.members.emplace_back("m_Background", LocalReference(identifier));
        }
        // Text colour is set for the normal state alone; other states that have an image are
        // written without one.
        if (state == 0 && style.lightText)
            stateFields.members.emplace_back("m_TextColor", Grey(0.9));
        // A state without an image or colour is left out, so the class's own defaults stand for
        // it. The label gets just m_Normal with its text colour, and the scroll bars' arrow
        // buttons get no state at all.
        if (!stateFields.members.empty())
            fields.members.emplace_back(kStateFields[state], std::move(stateFields));
    }
    // Written for unframed styles too, as four zeros.
    fields.members.emplace_back("m_Border", Offset(style.framed ? kFrameBorder : 0));
    fields.members.emplace_back("m_Alignment", Integer(style.alignment));
    fields.members.emplace_back("m_WordWrap", Boolean(style.wordWrap));
    fields.members.emplace_back("m_TextClipping", Integer(style.clipping));
    fields.members.emplace_back("m_FixedWidth", Number(style.fixedWidth));
    fields.members.emplace_back("m_FixedHeight", Number(style.fixedHeight));
    fields.members.emplace_back("m_StretchWidth", Boolean(style.stretchWidth));
    fields.members.emplace_back("m_StretchHeight", Boolean(style.stretchHeight));
    return true;
}
} // namespace

bool AddGameSkin(SceneObjects& objects, BuiltFile& file, std::string& error)
{
    // The namespace and class name here must agree with scriptClass on the skin below,
    // "TolvaEngine.GUISkin".
    JSONValue scriptFields = SkinFields();
    scriptFields.members.emplace_back("m_Name", Text("GUISkin"));
    scriptFields.members.emplace_back("m_ClassName", Text("GUISkin"));
    scriptFields.members.emplace_back("m_Namespace", Text("TolvaEngine"));
    scriptFields.members.emplace_back("m_AssemblyName", Text("TolvaEngine.dll"));
    // Awake, the script finds its class for the skin read after it.
    BuiltObject* script = objects.AddObject(file, "MonoScript", kGameSkinScriptIdentifier, std::move(scriptFields), nullptr, 0, error);
    if (script == nullptr)
        return false;
    script->awaken = true;
    JSONValue skinFields = SkinFields();
    // Refers to the record by its identifier within the file, the same one it was added under
    // above.
    skinFields.members.emplace_back("m_Script", LocalReference(kGameSkinScriptIdentifier));
    skinFields.members.emplace_back("m_Name", Text("GameSkin"));
    // A style that fails ends the build with the script record already in file, so the caller
    // should give up the file on false.
    for (const SkinStyle& style : kStyles)
    {
        JSONValue styleFields;
        if (!StyleFields(style, styleFields, error))
            return false;
        skinFields.members.emplace_back(style.field, std::move(styleFields));
    }
    // Static because its address is handed to AddObject and has to stay valid after this function
    // returns.
    static const DescriptionFile kSkinSource = {"GameSkin/GameSkin.guiskin", "", JSONValue()};
    BuiltObject* skin = objects.AddObject(file, "MonoBehaviour", kGameSkinIdentifier, std::move(skinFields), &kSkinSource, 0, error);
    if (skin == nullptr)
        return false;
    // Names the class and the record once more on the built object itself, beside the m_Script
    // field; the two identifiers must stay equal.
    skin->scriptClass = "TolvaEngine.GUISkin";
    skin->scriptIdentifier = kGameSkinScriptIdentifier;
    return true;
}
}
