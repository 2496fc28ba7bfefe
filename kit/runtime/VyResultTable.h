#pragma once
// Message texts of the result codes.
#include <cstdint>

class VyString;

// The text of a code (some hold printf-style placeholders such as %ls or %d); null for a code
// below 0 or of kVyResultCodeCount (881) or more.
const char16_t* vyResultText(int32_t code);

// The message of a code with no arguments: its text copied unchanged, or for a code without a text
// "Unknown message (code: <code>)".
VyString vyResultMessage(int32_t code);
