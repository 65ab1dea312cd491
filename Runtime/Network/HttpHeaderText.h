#pragma once

// What a request's header may hold, the same for downloads and web requests.

#include "Runtime/Utilities/TolvaString.h"

// Whether every character of the name is 0x21 to 0x7E and none of the separators ()<>@,;:\"/[]?={}.
bool IsHeaderToken(const TolvaStr& name);
// Whether a header value is acceptable: printable ASCII and spaces; quoted strings (a backslash
// escapes the next character inside them); parentheses only as balanced comments when allowed;
// a carriage return only as the start of a folded line (CR LF then a space or a tab).
bool IsValidHeaderValue(const TolvaStr& value, bool allowComments);
