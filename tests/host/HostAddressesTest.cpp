// The addresses the host opens: the local help page in the player's
// language unless host.cfg names a site, file:// addresses, mailto:.
#include "platform/host/HostAddresses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/FileUtils.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LanguageType;

// Checks how help, file, mail and games addresses are built, comparing the returned strings
// exactly. The help tests share a fixture that makes a temporary directory the engine's resource
// root, so the pages a test writes there decide the answer. The other tests need no files: they
// pass in a path or a HostConfig, and a false result means there is no address to open.
class HelpPages : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(resources_.file("help"));
    engine::FileUtils::instance().setResourceRoot(resources_.path());
  }
  // FileUtils is one shared instance, so a root left set here would carry over into the next test.
  void TearDown() override { engine::FileUtils::instance().setResourceRoot(""); }
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // helpAddress looks for it.
  void page(const std::string& name) { std::ofstream(resources_.file("help/" + name)) << "<html></html>\n"; }

  testsupport::TempDir resources_;
};

TEST_F(HelpPages, TheLocalRulesPageInThePlayersLanguageIsTheDefault) {
  page("rules_en.html");
  page("rules_pt.html");
  EXPECT_EQ(host::helpAddress({}, LanguageType::English), host::fileUrlOf(resources_.file("help/rules_en.html")));
  EXPECT_EQ(host::helpAddress({}, LanguageType::Portuguese), host::fileUrlOf(resources_.file("help/rules_pt.html")));
}

TEST_F(HelpPages, TheIndexStandsInForAMissingPageAndNothingForNoPages) {
  // SetUp has already made the help folder, so this shows that an empty folder gives no address.
  EXPECT_FALSE(host::helpAddress({}, LanguageType::English));
  page("index.html");
  EXPECT_EQ(host::helpAddress({}, LanguageType::Portuguese), host::fileUrlOf(resources_.file("help/index.html")));
}

TEST_F(HelpPages, AConfiguredSiteWins) {
  // The local page exists too, so the site wins by precedence and not for lack of a page.
  page("rules_en.html");
  host::HostConfig config;
  config.helpSite = "https://example.org/help";
  EXPECT_EQ(host::helpAddress(config, LanguageType::English), "https://example.org/help");
}

TEST(FileAddresses, EscapeEveryByteOutsideTheSafeSet) {
  EXPECT_EQ(host::fileUrlOf("/usr/share/pyramid/help/rules_en.html"), "file:///usr/share/pyramid/help/rules_en.html");
  // Escaping goes by byte: ç is two bytes in UTF-8 and becomes %C3%A7. A bare # or ? would end the
  // path and start a fragment or query.
  EXPECT_EQ(host::fileUrlOf("/home/a b/Jogos & mais/ação#1?.html"),
            "file:///home/a%20b/Jogos%20%26%20mais/a%C3%A7%C3%A3o%231%3F.html");
}

TEST(EmailAddresses, APlainAddressBecomesAMailtoWithTheGamesName) {
  host::HostConfig config;
  EXPECT_FALSE(host::emailAddress(config));
  config.email = "someone.else+games@example.org";
  EXPECT_EQ(host::emailAddress(config), "mailto:someone.else+games@example.org?subject=Pyramid");
  // An address that already has the mailto: scheme must not get a second one.
  config.email = "mailto:someone@example.org";
  EXPECT_EQ(host::emailAddress(config), "mailto:someone@example.org?subject=Pyramid");
  for (const std::string bad : {"someone", "@example.org", "a@b@c", "a@example.org?cc=other@example.org",
                                "a b@example.org", "a@example.org&body=x"}) {
    config.email = bad;
    EXPECT_FALSE(host::emailAddress(config)) << bad;
  }
}

TEST(GamesAddresses, OnlyAConfiguredSite) {
  host::HostConfig config;
  EXPECT_FALSE(host::gamesAddress(config));
  config.gamesSite = "https://example.org/games";
  EXPECT_EQ(host::gamesAddress(config), "https://example.org/games");
}

}  // namespace
