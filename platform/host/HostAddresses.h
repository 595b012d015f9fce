// The addresses the host opens: the help site (the local help pages in the
// player's language unless host.cfg names one), the games site, e-mail, and
// file:// addresses of local pages.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Language.h"
#include "platform/host/HostConfig.h"

namespace host {

// file:// address of an absolute path, every byte outside [A-Za-z0-9-._~/]
// percent-encoded.
[[nodiscard]] std::string fileUrlOf(const std::string& absolutePath);

// The configured help site, else the local rules page of the language among
// the resources (help/rules_en.html, help/rules_pt.html; help/index.html when
// that page is missing); none when there is no page at all.
[[nodiscard]] std::optional<std::string> helpAddress(const HostConfig& config, engine::LanguageType language);

// The configured games site; none when host.cfg names none.
[[nodiscard]] std::optional<std::string> gamesAddress(const HostConfig& config);

// mailto: address with the game's name as subject; none when host.cfg names
// no address or it is not a plain e-mail address.
[[nodiscard]] std::optional<std::string> emailAddress(const HostConfig& config);

}  // namespace host
