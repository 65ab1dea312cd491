/*
 * Looks up a parse error code in a table whose positions are the codes, so the messages must stay
 * in the parser's order.
 */
#include "Runtime/JSONSerialize/JSONParseError.h"

const char* GetJSONParseErrorMessage(int code)
{
    static const char* const kMessages[] = {
        "No error.",
        "The document is empty.",
        "The document root must not follow by other values.",
        "Invalid value.",
        "Missing a name for object member.",
        "Missing a colon after a name of object member.",
        "Missing a comma or '}' after an object member.",
        "Missing a comma or ']' after an array element.",
        "Incorrect hex digit after \\u escape in string.",
        "The surrogate pair in string is invalid.",
        "Invalid escape character in string.",
        "Missing a closing quotation mark in string.",
        "Invalid encoding in string.",
        "Number too big to be stored in double.",
        "Miss fraction part in number.",
        "Miss exponent in number.",
        "Terminate parsing due to Handler error.",
        "Unspecific syntax error.",
    };
    // The bound is taken from the table itself: its 18 entries admit codes 0 to 17, and a negative
    // code is caught before it could index.
    if (code < 0 || code >= int(sizeof(kMessages) / sizeof(kMessages[0])))
        return "Unknown error.";
    return kMessages[code];
}
