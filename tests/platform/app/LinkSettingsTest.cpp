/*
 * Runs SceneLoader::checkFile over small settings documents built here and over the shipped
 * settings, and looks at the errors it collects. The built ones go through check(), which writes a
 * temporary file and cuts its path off each message, so the expected texts start at the JSON
 * pointer. Whole lists are compared, so an extra error fails a case as surely as a lacking one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/core/Settings.h"

using namespace ph;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What `prankhouse check` says of a settings file.
std::vector<std::string> check(const json& doc) {
    fs::path file = fs::temp_directory_path() / ("ph_links_" + std::to_string(::getpid()) + ".json");
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // checkFile reads it.
    std::ofstream(file) << doc.dump();
    std::vector<std::string> errors;
    SceneLoader::checkFile(file.string(), errors);
    fs::remove(file);
    // The leading colon stays, as in ":/links/privacyPolicy: ...". A message with no pointer makes
    // substr throw, which fails the test.
    for (auto& e : errors) e = e.substr(e.find(":/"));  // the pointer and the message
    return errors;
}

json project(const json& links) { return {{"settings", "project"}, {"links", links}}; }
json adIds(const json& ids) { return {{"adNetworks", {{"ids", ids}}}}; }

TEST(LinkSettings, MalformedLinksAreRefusedWithTheirPointerAndWithoutTheirValue) {
    // Put into several of the bad values, so that a message quoting its value is caught by the
    // search at the end.
    const std::string secret = "tok3n-Xy";
    struct Case { const char* name; json doc; std::vector<std::string> expected; };
    // The ad links case has four ids but two errors: DisplayBannerId is not held to the rules for
    // links, and an empty link is allowed.
    const Case cases[] = {
        {"good links and an empty one", project({{"developerPage", "https://example.com/dev?id=Prank+Games"}, {"privacyPolicy", ""}}), {}},
        {"not http", project({{"privacyPolicy", "file:///etc/passwd?" + secret}}),
         {":/links/privacyPolicy: not a link the game opens: only http and https addresses are opened"}},
        {"shell characters", project({{"storeListing", "https://example.com/$(rm -rf)" + secret}}),
         {":/links/storeListing: not a link the game opens: the address contains the character '$'"}},
        {"not a string", project({{"developerPage", 3}}), {":/links/developerPage: expected an address (a string)"}},
        {"links not an object", project(json::array()), {":/links: expected an object of link name to address"}},
        {"bad package name", json{{"settings", "project"}, {"app", {{"identifier", "com.x;reboot"}}}},
         {":/app/identifier: expected a package name (letters, digits, dots and underscores)"}},
        {"ad links", adIds({{"MoreGamesURL", "javascript:alert('" + secret + "')"}, {"GooglePlayLink", "https://x.example/a|b"},
                            {"DisplayBannerId", "not-a-link-and-fine"}, {"AmazonStoreLink", ""}}),
         {":/adNetworks/ids/GooglePlayLink: not a link the game opens: the address contains the character '|'",
          ":/adNetworks/ids/MoreGamesURL: not a link the game opens: only http and https addresses are opened"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got = check(c.doc);
        // Sorting frees the test from the order in which errors are found. Expected lists must
        // therefore be in sorted order, GooglePlayLink before MoreGamesURL.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected);
        for (auto& e : got) EXPECT_EQ(e.find(secret), std::string::npos) << e;
    }
}

TEST(LinkSettings, TheShippedSettingsAreClean) {
    for (const char* f : {"/settings/project.json", "/settings/ads.json"}) {
        std::vector<std::string> errors;
        SceneLoader::checkFile(contentRoot() + f, errors);
        // The streamed text is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << f << ": " << errors.front();
    }
}

}  // namespace
