/*
 * Checks the rules that JSON text has to keep wherever it is read: a nesting limit of 256 levels,
 * no duplicate keys, and no number too large for a double. It also checks that a message quotes
 * only a short piece of a value. The depth rule is tried through scenes, assets, scenarios and the
 * preferences file, each of which has its own way of handing back errors, so small functions turn
 * them all into one string. The exact boundary is then tested on parseJson directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/anim/AnimatorController.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Json.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/scenario/Runner.h"
#include "platform/timeline/TimelineAsset.h"
#include "tests/support/TempContent.h"

using namespace ph;
using nlohmann::json;

namespace {

// `levels` arrays inside each other around `leaf`.
std::string nested(size_t levels, const std::string& leaf = "1") {
    // With two levels the result is "[[1]]"; the leaf does not count as a level.
    return std::string(levels, '[') + leaf + std::string(levels, ']');
}

// An empty list gives an empty string, so a reader that wrongly accepts a text fails the searches
// below with a message.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
}

// Runs a scenario from a file and returns what the runner printed, which is where its errors
// appear. The result must be marked malformed, since the text is meant to be refused while it is
// read.
std::string runScenarioText(test::TempContent& dir, const std::string& text) {
    std::string path = dir.writeText("deep_scenario.json", text);
    std::ostringstream out;
    ScenarioRunner runner(out);
    ScenarioResult r = runner.runFile(path);
    EXPECT_TRUE(r.malformed);
    return out.str();
}

}  // namespace

// Every row hides the same very deep array in a different kind of file. The message must name the
// place, state the common limit and stay short.
TEST(Json, DeepNestingIsRefusedAtOneLimitWhereverJsonIsRead) {
    // Far beyond the limit on purpose: code that called itself once per level could run out of
    // stack here instead of reporting an error.
    const std::string deep = nested(100000);
    // The pointer of the first value too deep: 256 arrays in, the first element of the last.
    std::string deepPointer;
    // Arrays within arrays add one "/0" per level. If the limit were 2, the text [[[1]]] would be
    // refused at /0/0, which is its third array; with 256 the pointer has 256 such parts.
    for (size_t i = 0; i < kMaxJsonDepth; ++i) deepPointer += "/0";
    test::TempContent dir;
    // The function is run only inside the loop below, so the files of a row are not written until
    // its turn comes.
    struct Case {
        const char* where;
        std::function<std::string()> errorsOf;
        std::string pointer;  // where the error points, before the arrays
    };
    // The brackets after the deep value close, in order, the call, the onClick list, the
    // component, its list, the object, its list and the scene. Depth is thus the only thing wrong
    // with the syntax.
    const std::string scene = R"({"scene": "S", "objects": [{"id": "a", "components": [{"type": "Button", "onClick": [)"
                              R"({"target": "#a", "component": "Button", "call": "click", "arg": )" +
                              deep + "}]}]}]}";
    // The functions capture the directory and the texts by reference, which holds because they are
    // called before this test returns.
    const Case cases[] = {
        {"a content field",
         [&] {
             std::vector<std::string> e;
             SceneLoader::parseText(R"({"scene": "S", "objects": [{"name": )" + deep + "}]}", "s.json", e);
             return joined(e);
         },
         "s.json:/objects/0/name"},
        {"an event-list argument",
         [&] {
             std::vector<std::string> e;
             SceneLoader::prepare(dir.writeText("scenes/deep.json", scene), e);
             return joined(e);
         },
         "scenes/deep.json:/objects/0/components/0/onClick/0/arg"},
        {"a controller asset",
         [&] {
             dir.writeText("controllers/deep.json", R"({"controller": "C", "parameters": )" + deep + "}");
             std::string error;
             AssetCache::load<AnimatorController>("controllers/deep.json", &error);
             return error;
         },
         "deep.json:/parameters"},
        {"a timeline asset",
         [&] {
             dir.writeText("timelines/deep.json", R"({"timeline": "T", "duration": 1, "tracks": )" + deep + "}");
             std::string error;
             AssetCache::load<TimelineAsset>("timelines/deep.json", &error);
             return error;
         },
         "deep.json:/tracks"},
        {"a scenario's equals",
         [&] {
             return runScenarioText(dir, R"({"scene": {"scene": "S", "objects": []}, "steps": [)"
                                         R"({"at": 0, "do": "expect", "probe": "time.time", "equals": )" +
                                             deep + "}]}");
         },
         "deep_scenario.json:/steps/0/equals"},
        {"a scenario's args",
         [&] {
             return runScenarioText(dir, R"({"scene": {"scene": "S", "objects": []}, "steps": [)"
                                         R"({"at": 0, "do": "call", "target": "#a/Button", "method": "click", "args": )" +
                                             deep + "}]}");
         },
         "deep_scenario.json:/steps/0/args"},
        {"a scenario's inline scene",
         [&] { return runScenarioText(dir, R"({"steps": [], "scene": {"scene": "S", "objects": )" + deep + "}}"); },
         "deep_scenario.json:/scene/objects"},
        {"the store's file",
         [&] {
             PrefValues values;
             std::string error;
             // The parser is given text and no file name, so the expected pointer of this row
             // stands without a file in front.
             PrefsFile::parse(R"({"version": 1, "values": {"K": {"string": )" + deep + "}}}", values, error);
             return error;
         },
         "/values/K/string"},
    };
    for (const Case& c : cases) {
        std::string errors = c.errorsOf();
        // The arrays start one level down in the scenario's scene (its "objects" is the array);
        // what matters is the file, where the value starts, and the one limit.
        EXPECT_NE(errors.find(c.pointer + "/0/0/0"), std::string::npos) << c.where << ": " << errors.substr(0, 400);
        EXPECT_NE(errors.find("nested too deeply (more than 256 levels)"), std::string::npos) << c.where << ": " << errors.substr(0, 400);
        // The pointer alone takes 512 characters, two for each of 256 levels, while the value has
        // 200,001. A bound of 2000 leaves room for the first and not for the second.
        EXPECT_LT(errors.size(), 2000u) << c.where << ": the message carries the value";
    }

    // The limit itself: 256 levels are read, 257 are not, and the error points at the 257th.
    std::string error;
    // Both sides of the boundary are needed: the cases above would pass as well if the limit were
    // off by one.
    EXPECT_TRUE(parseJson(nested(kMaxJsonDepth), error)) << error;
    EXPECT_FALSE(parseJson(nested(kMaxJsonDepth + 1), error));
    EXPECT_EQ(error, deepPointer + ": nested too deeply (more than 256 levels)");
}

// Tests jsonPreview by itself and then inside a real content error, so that a huge value in a file
// cannot flood the log.
TEST(Json, MessagesShowAShortPrefixOfAValueNeverTheWholeOfIt) {
    json big = json::array();
    for (int i = 0; i < 100000; ++i) big.push_back(i);
    json wide = json::object();
    // The keys are kept sorted, so "key0" comes first and the preview of this object is
    // predictable.
    for (int i = 0; i < 1000; ++i) wide["key" + std::to_string(i)] = std::string(1000, 'x');
    struct Case { const char* name; json value; std::string preview; };
    // A cut preview keeps up to 57 bytes and adds three dots, which makes 60. The long string
    // keeps its quote and 56 letters. In the last row the quote and 55 letters make 56 bytes; the
    // next character needs two, which would end at 58, so it is left out whole.
    const Case cases[] = {
        {"small values stand whole", json::parse(R"({"a": [1, 2], "b": "c"})"), R"({"a":[1,2],"b":"c"})"},
        {"a long array is cut", big, "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,..."},
        {"a long string is cut", std::string(100000, 'y'), "\"" + std::string(56, 'y') + "..."},
        {"a wide object is cut", wide, "{\"key0\":\"" + std::string(48, 'x') + "..."},
        {"never inside a character", std::string(55, 'a') + "\xc3\xa9\xc3\xa9", "\"" + std::string(55, 'a') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonPreview(c.value), c.preview) << c.name;

    // A content error quoting a value that is 100,000 numbers long stays one short line.
    std::vector<std::string> errors;
    // The library reads a list of key and value pairs as an object. The extra pair of braces makes
    // "objects" an array with one object in it, whose name is the long array.
    auto doc = std::make_shared<json>(json{{"scene", "S"}, {"objects", {{{"name", big}}}}});
    EXPECT_FALSE(SceneLoader::prepare(doc, "s.json", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_LT(errors[0].size(), 160u) << errors[0];
    EXPECT_NE(errors[0].find("s.json:/objects/0/name: expected a string, got [0,1,2,"), std::string::npos) << errors[0];
}

// Whole messages are compared here, not fragments, so any change of wording or position shows up.
TEST(Json, DuplicateKeysAndNumbersPastADoubleAreErrorsThatSayWhere) {
    struct Case { const char* text; const char* error; };
    // A duplicate is reported at the pointer of the repeated key, where "~" is written ~0 and "/"
    // is written ~1, as JSON pointers require. A number out of range is reported by line and
    // column of its first character: in the line with "speed", two spaces, the quoted key, the
    // colon and a space fill 11 columns, so the number starts at 12.
    const Case cases[] = {
        {R"({"a": 1, "a": 2})", "/a: duplicate key \"a\""},
        {R"({"objects": [{"name": "A", "tag": "Player", "name": "B"}]})", "/objects/0/name: duplicate key \"name\""},
        {R"({"x~/y": {"k": 1, "k": 1}})", "/x~0~1y/k: duplicate key \"k\""},
        {"{\n  \"speed\": 1e400\n}", "/: malformed JSON at line 2, column 12: a number out of range"},
        {"[1,\n 2,\n -1e999]", "/: malformed JSON at line 3, column 2: a number out of range"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseJson(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Through a loader the file comes first.
    std::vector<std::string> errors;
    // The path is only a label for messages in this call; the text is passed directly and no such
    // file is written.
    SceneLoader::parseText(R"({"scene": "S", "scene": "T", "objects": []})", "content/scenes/S.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "content/scenes/S.json:/scene: duplicate key \"scene\"");
}
