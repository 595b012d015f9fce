// statistics.txt in the data folder: any bytes are refused with a reason or
// read as statistics that write back as a text reading to the same values;
// the file reader sets a damaged file aside and never fails otherwise.
#include "Classes/pmdStatistics.h"
#include "fuzz/FuzzSupport.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto read = pmdStatistics::pmdFromText(text, &why);
  if (!read) {
    FUZZ_CHECK(!why.empty());
  } else {
    const std::string written = read->pmdToText();
    const auto again = pmdStatistics::pmdFromText(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *read);
    FUZZ_CHECK(again->pmdToText() == written);
    for (int level = 1; level <= pmdStatistics::kLevelCount; ++level) {
      const pmdStatistics::LevelTotals totals = read->pmdTotals(level);
      FUZZ_CHECK(totals.won <= totals.played && totals.streak <= totals.bestStreak);
      const auto rate = read->pmdWinRate(level);
      FUZZ_CHECK(!rate || (*rate >= 0 && *rate <= 100));
    }
  }
  const std::string path = fuzzsupport::writeInput(pmdStatistics::kFileName, data, size);
  pmdStatistics loaded;
  FUZZ_CHECK(loaded.pmdLoad(path) == read.has_value());
  return 0;
}
