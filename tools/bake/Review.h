// Contact sheets for art review: for each face design and tier, the cards laid
// out on the table at their real size, plus one sheet per other sprite sheet.
#pragma once

#include <string>

namespace bake {

[[nodiscard]] bool writeReview(const std::string& resDir, const std::string& outDir, std::string& error);

}  // namespace bake
