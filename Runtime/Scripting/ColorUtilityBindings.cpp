// The internal call of the managed ColorUtility: colours from HTML text. Main thread only.

#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Whether the text names a colour; the colour is written either way, opaque white when not.
uint8_t ColorUtility_DoTryParseHtmlColor(ICallString text, ColorRGBA32* color)
{
    SCRIPTINGAPI_THREAD_CHECK("DoTryParseHtmlColor", 0);
    return ParseHtmlColor(text.AsUTF8().c_str(), *color) ? 1 : 0;
}

const char* const kColorUtilityNames[] = {"TolvaEngine.ColorUtility::DoTryParseHtmlColor", nullptr};
const void* const kColorUtilityFunctions[] = {SCRIPTING_ICALL(ColorUtility_DoTryParseHtmlColor)};
SCRIPTING_BINDINGS_TABLE(kColorUtilityBindings, RegisterColorUtilityBindings, kColorUtilityNames, kColorUtilityFunctions);
}
