// The strings files: any text parses into the table without a fault, and
// every pointer a lookup hands out stays readable.
#include "vwlib/vwLocalizedString.h"
#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vwLocalizedParseInto(text);
  // The table lives for the whole run; lookups by a key from the input.
  const std::string key = text.substr(0, text.find('='));
  const char* found = vwLocalizedString(key.c_str(), nullptr);
  FUZZ_CHECK(found != nullptr);
  (void)std::strlen(found);
  FUZZ_CHECK(vwLocalizedStringS(key.c_str(), nullptr) == found);
  return 0;
}
