/*
 * Writes small JSON scenes into a temporary content directory, runs SceneLoader::checkFile over
 * them and searches the messages it returns for the expected wording. Each scene is built from the
 * inside out: a Rect component goes into a label or button object, those become the children of a
 * canvas, and check() writes the finished list to disk. The tests cover text that is too big for
 * its box, and buttons and texts that collide, run off a screen or lack a key. Expectations match
 * parts of messages, so a change of wording in the checker shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/content/SceneLoader.h"
#include "tests/support/TempContent.h"

using namespace ph;
using json = nlohmann::json;

namespace {

// One anchor serves as both anchors and as the pivot, so the box keeps its fixed size and pos
// moves the matching corner or centre. With anchor {1, 0}, pos is the offset of the box's lower
// right corner from the parent's.
json rect(json anchor, json size, json pos = {0, 0}) {
    return {{"type", "Rect"}, {"anchorMin", anchor}, {"anchorMax", anchor}, {"pivot", anchor}, {"position", pos}, {"size", size}};
}

// The Rect comes first and the Text second, which is why a fault in the label's own text is
// reported under /components/1.
json label(const std::string& id, json r, const std::string& text, int size = 40) {
    return {{"id", id}, {"name", id}, {"components", {r, {{"type", "Text"}, {"text", text}, {"fontSize", size}}}}};
}

// Pass key = false to leave out the KeyShortcut, which is itself reported as a fault; other tests
// keep the default so that this message does not mix with theirs.
json button(const std::string& id, json r, json clicks = json::array(), bool key = true) {
    json b = {{"id", id}, {"name", id}, {"components", {r, {{"type", "Image"}}, {{"type", "Button"}, {"onClick", clicks}}}}};
    if (key) b["components"].push_back({{"type", "KeyShortcut"}, {"key", "E"}});
    return b;
}

// Expand never makes the canvas smaller than 1440 x 1080 units: a 4:3 screen gets exactly that, a
// 16:9 one gets 1920 x 1080, and an upright one stays 1440 wide and grows taller.
json canvasWith(json children) {
    return {{"id", "canvas"},
            {"name", "Canvas"},
            {"components", {{{"type", "Canvas"}, {"referenceResolution", {1440, 1080}}, {"screenMatchMode", "Expand"}}}},
            {"children", children}};
}

// Each call replaces the same scene file, so a test can check several scenes in turn, while other
// files it wrote, such as timelines, stay in place.
std::vector<std::string> check(test::TempContent& content, json objects) {
    content.write("scenes/s.json", {{"scene", "S"}, {"objects", objects}});
    std::vector<std::string> errors;
    SceneLoader::checkFile(content.dir() + "/scenes/s.json", errors);
    return errors;
}

// Both parts must occur in the same message, which ties a fault to the screen it is reported on.
bool any(const std::vector<std::string>& errors, const std::string& a, const std::string& b = "") {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(a) != std::string::npos && e.find(b) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& errors) {
    std::string s;
    for (auto& e : errors) s += e + "\n";
    return s;
}

// Too long for a 400 x 60 box even at font size 30, yet short enough to wrap inside 800 x 160; the
// tests below need both.
const std::string kLong = "Spray her till she laughs and drops the study key, then bring the doll to her chair";

}  // namespace

TEST(LayoutCheck, EveryTextTheSceneShowsIsMeasuredInItsBox) {
    test::TempContent content;
    // A timeline that writes into the label by path, as a cutscene's signal does.
    content.write("timelines/t.json", {{"timeline", "T"}, {"duration", 1},
                                       {"tracks", {{{"type", "signal"}, {"signals", {{{"time", 0.5}, {"calls", {{
                                           {"target", "/Canvas/line"}, {"component", "Text"}, {"call", "setText"}, {"arg", kLong}}}}}}}}}}});
    json small = rect({0.5, 0.5}, {400, 60}, {0, 300});
    json objects = {
        canvasWith({label("line", small, "Oil the treadmill"),
                    button("go", rect({0.5, 0}, {300, 120}, {0, 60}),
                           {{{"target", "#line"}, {"component", "Text"}, {"call", "setText"}, {"arg", kLong}},
                            {{"target", "#line"}, {"component", "Text"}, {"call", "setText"}, {"arg", "Run!"}}})}),
        {{"id", "director"}, {"name", "Director"}, {"components", {{{"type", "PlayableDirector"}, {"playableAsset", "timelines/t.json"}}}}},
    };
    auto errors = check(content, objects);
    // The short texts fit; the long one does not, wherever it is written: the click list and
    // the timeline are each named, with the box and the screens.
    EXPECT_FALSE(any(errors, "Oil the treadmill")) << joined(errors);
    EXPECT_FALSE(any(errors, "\"Run!\"")) << joined(errors);
    // The path counts from zero, so this is the first click's argument. The message gives the
    // normal font size and the smallest one the text may shrink to.
    EXPECT_TRUE(any(errors, "/onClick/0/arg: \"" + kLong + "\" does not fit #line (400 x 60 units, font 40, at least 30) on 16:9"))
        << joined(errors);
    // Text written from another file is reported under that file's name and the path inside it,
    // not under the scene's.
    EXPECT_TRUE(any(errors, "timelines/t.json:/tracks/0/signals/0/calls/0/arg: \"" + kLong + "\" does not fit #line")) << joined(errors);
    // The label's own text too.
    auto own = check(content, {canvasWith({label("line", small, kLong)})});
    EXPECT_TRUE(any(own, "/components/1/text: \"" + kLong + "\" does not fit #line")) << joined(own);
    // Room enough once it wraps and shrinks a little: nothing to say.
    auto roomy = check(content, {canvasWith({label("line", rect({0.5, 0.5}, {800, 160}), kLong)})});
    EXPECT_TRUE(roomy.empty()) << joined(roomy);
}

TEST(LayoutCheck, ButtonsAndTextsKeepOutOfEachOtherOnEveryShape) {
    test::TempContent content;
    struct Case {
        const char* what;
        json children;
        const char* error;  // empty: none
        const char* on;     // a screen it shows on
    };
    // Covers 60 to 210 units from the right edge and from the bottom.
    json corner = rect({1, 0}, {150, 150}, {-60, 60});
    // Stretched over the whole canvas. Its button sits exactly where "a" does, so the two would
    // count as overlapping if the panel did not cover "a".
    json panel = {{"id", "panel"}, {"name", "Panel"},
                  {"components", {{{"type", "Rect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}},
                                  {{"type", "Image"}, {"color", {0, 0, 0, 0.8}}}}},
                  {"children", {button("ok", corner)}}};
    // Worked from the corner box: "b" at -228 ends 18 units left of where "a" begins at -210, so
    // they are apart; at {-100, 100} the two share a square of 110 units.
    const Case cases[] = {
        {"apart", {button("a", corner), button("b", rect({1, 0}, {150, 150}, {-228, 60}))}, "", ""},
        {"on top of each other", {button("a", corner), button("b", rect({1, 0}, {150, 150}, {-100, 100}))}, "#a and #b overlap", "16:9"},
        {"a text box under a button", {label("hint", rect({1, 0}, {600, 100}, {-20, 80}), "Hide"), button("a", corner)},
         "the text of #hint runs under the button #a", "16:9"},
        {"a panel over the HUD holds its own button", {button("a", corner), panel}, "", ""},
        // Fine on a wide screen, off the sides of a 4:3 one and upright.
        {"a box wider than 1440 units", {label("title", rect({0.5, 0.5}, {1500, 100}), "PRANK HOUSE")},
         "the text box #title runs off the screen", "4:3 (1024 x 768)"},
        {"a button with no key", {button("a", corner, json::array(), false)}, "the button #a has no key", ""},
    };
    for (const Case& c : cases) {
        auto errors = check(content, {canvasWith(c.children)});
        if (!*c.error) {
            EXPECT_TRUE(errors.empty()) << c.what << "\n" << joined(errors);
            continue;
        }
        EXPECT_TRUE(any(errors, c.error, c.on)) << c.what << "\n" << joined(errors);
        // A fault seen on several screens is still one message, and nothing else in the scene may
        // be reported beside it.
        EXPECT_EQ(errors.size(), 1u) << c.what << "\n" << joined(errors);
    }
    // Wide enough at 16:9, the title box is not reported there.
    auto wide = check(content, {canvasWith({label("title", rect({0.5, 0.5}, {1500, 100}), "PRANK HOUSE")})});
    // The message is indexed next, so the test has to stop here if there is none. The box of 1500
    // units fits the 1920 of a 16:9 screen but not the 1440 of a 4:3 one.
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].find("16:9"), std::string::npos) << wide[0];
}
