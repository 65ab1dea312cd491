#pragma once

// The English message of a JSON parse error code (JSONRead::GetParseErrorCode): "No error." for
// 0, the parser's own text for codes 1 to 17, "Unknown error." for any other code.
const char* GetJSONParseErrorMessage(int code);
