// Localized texts by key. The first lookup loads "Localized_pt" on Portuguese
// devices and "Localized_en" on all others; a missing key gives the key back.
// Returned pointers stay valid for the rest of the run.
#pragma once

#include <string>

const char* vwLocalizedString(const char* key, const char* comment);
std::string vwLocalizedStringS(const char* key, const char* comment);
// Adds baseName + "_pt" or "_en"; keys already present keep their texts.
void vwLocalizedLoadFile(const char* baseName);

// The file format's line rules, exposed for tests and tools: parses text
// and inserts every valid pair not yet in the table.
void vwLocalizedParseInto(const std::string& text);
