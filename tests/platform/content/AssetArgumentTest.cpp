/*
 * Checks asset references given as arguments to calls in event lists and timeline signals. A scene
 * is built as JSON, written to a temporary content folder and loaded; then the list is invoked and
 * the component's members show what arrived. Bad arguments must be reported at load, with the JSON
 * pointer to the offending value, before anything is invoked. PictureFrame receives the calls and
 * is registered under the type name the JSON uses.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/content/SceneLoader.h"
#include "platform/core/EventList.h"
#include "platform/core/World.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/ui/Sprite.h"
#include "tests/support/TempContent.h"

using namespace ph;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Scene content that is handed a picture by an event list.
class PictureFrame : public Behaviour {
public:
    SpriteRef shown;
    std::string caption;
    EventList onShow;
    void Show(const SpriteRef& s) { shown = s; }
    void Caption(std::string c) { caption = std::move(c); }
};

}  // namespace

// shown and caption are not registered as fields, so a scene can change them only through the two
// calls.
PH_REGISTER_TYPE(PictureFrame, "TestPictureFrame", ph::Behaviour) {
    t.field("onShow", &PictureFrame::onShow);
    t.op("Show", &PictureFrame::Show);
    t.op("Caption", &PictureFrame::Caption);
}

namespace {

class AssetArguments : public ::testing::Test {
protected:
    AssetArguments() {
        fs::path png = fs::path(m_repoContent) / "sprites/button.png";
        fs::create_directories(fs::path(content.dir()) / "sprites");
        // The one sprite in the temporary folder. The "missing file" case relies on there being no
        // lock.png beside it.
        fs::copy_file(png, fs::path(content.dir()) / "sprites/key.png");
    }
    // A scene whose frame's list calls `call` with `arg`.
    json sceneWith(const std::string& call, const json& arg) {
        // The call is the first entry of onShow, so errors about its argument point to
        // /onShow/0/arg.
        json entry = {{"target", "#frame"}, {"component", "TestPictureFrame"}, {"call", call}, {"arg", arg}};
        return {{"scene", "S"},
                {"objects", {{{"id", "frame"}, {"components", {{{"type", "TestPictureFrame"}, {"onShow", {entry}}}}}}}}};
    }
    std::vector<std::string> load(const json& scene) {
        std::vector<std::string> errors;
        // content.write gives a path relative to the folder, while the loader is handed the full
        // one.
        SceneLoader::loadNow(world, content.dir() + "/" + content.write("scenes/S.json", scene), errors);
        return errors;
    }
    // Null if the scene has no object with this id, as may be the case after a failed load.
    PictureFrame* frame() {
        GameObject* o = world.activeScene().findById("frame");
        return o ? o->getComponent<PictureFrame>() : nullptr;
    }

    // Members are built in the order they are declared. This one comes before content, so it takes
    // the content root before the temporary folder is set up, and the constructor can still copy
    // from there. world comes last and so is destroyed first, while the folder's owner still
    // exists.
    std::string m_repoContent = contentRoot();
    ph::test::TempContent content;
    World world;
};

}  // namespace

TEST_F(AssetArguments, AnEventListHandsOverASpriteByItsPath) {
    auto errors = load(sceneWith("Show", {{"sprite", "sprites/key.png"}}));
    ASSERT_TRUE(errors.empty()) << errors.front();
    PictureFrame* f = frame();
    ASSERT_NE(f, nullptr);
    f->onShow.invoke();
    EXPECT_EQ(f->shown.path(), "sprites/key.png");
    // The path alone would match even if no picture could be read, so the loaded sprite and its
    // width are checked too.
    ASSERT_NE(f->shown.get(), nullptr);
    EXPECT_GT(f->shown->width, 0);
}

TEST_F(AssetArguments, ANullArgumentPassesNoAsset) {
    auto errors = load(sceneWith("Show", nullptr));
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Filled first, so that an empty reference afterwards proves Show ran with no asset and was
    // not simply skipped.
    frame()->shown = SpriteRef("sprites/key.png");
    frame()->onShow.invoke();
    EXPECT_TRUE(frame()->shown.empty());
}

TEST_F(AssetArguments, BadAssetArgumentsAreLoadErrorsAtTheirPointer) {
    struct Case { const char* name; json arg; const char* expect; };
    const Case cases[] = {
        {"outside content", {{"sprite", "../key.png"}}, "/onShow/0/arg/sprite: paths may not leave content/"},
        {"absolute", {{"sprite", "/etc/key.png"}}, "/onShow/0/arg/sprite: absolute paths are not allowed"},
        {"missing file", {{"sprite", "sprites/lock.png"}}, "/onShow/0/arg/sprite: missing sprite file: sprites/lock.png"},
        // A path alone, or one named as another kind, is not taken for a sprite.
        {"bare path", "sprites/key.png", "/onShow/0/arg: no overload of TestPictureFrame.Show takes"},
        {"other kind", {{"clip", "sprites/key.png"}}, "/onShow/0/arg: no overload of TestPictureFrame.Show takes"},
    };
    for (const Case& c : cases) {
        auto errors = load(sceneWith("Show", c.arg));
        ASSERT_FALSE(errors.empty()) << c.name;
        // expect is only a part of the message, and only the first error is looked at.
        EXPECT_NE(errors.front().find(c.expect), std::string::npos) << c.name << ": " << errors.front();
        EXPECT_NE(errors.front().find("scenes/S.json"), std::string::npos) << c.name;
    }
    // The error message names the parameter's kind, so the designer sees what to write.
    auto errors = load(sceneWith("Show", 3));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("Show(sprite)"), std::string::npos) << errors.front();
}

TEST_F(AssetArguments, AStringParameterStillTakesAPlainString) {
    // The same bare text that Show refuses above. The parameter's type decides: a string takes it
    // as it is, while a sprite needs the {"sprite": path} form.
    auto errors = load(sceneWith("Caption", "sprites/key.png"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    frame()->onShow.invoke();
    EXPECT_EQ(frame()->caption, "sprites/key.png");
}

// parse() is given no scene, so the path is checked against the registered type alone; no object
// /Frame has to exist.
TEST_F(AssetArguments, ATimelineSignalChecksItsAssetPathToo) {
    auto timeline = [](const json& arg) {
        json call = {{"target", "/Frame"}, {"component", "TestPictureFrame"}, {"call", "Show"}, {"arg", arg}};
        return json{{"timeline", "X"}, {"duration", 2},
                    {"tracks", {{{"type", "signal"}, {"signals", {{{"time", 1}, {"calls", {call}}}}}}}}};
    };
    std::vector<std::string> errors;
    EXPECT_NE(TimelineAsset::parse(timeline({{"sprite", "sprites/key.png"}}), "t.json", errors), nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // One bad argument rejects the whole timeline. The list was still empty after the first parse,
    // so front() is this parse's error, and it must begin with the name passed in, "t.json".
    EXPECT_EQ(TimelineAsset::parse(timeline({{"sprite", "../key.png"}}), "t.json", errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().rfind("t.json:/tracks/0/signals/0/calls/0/arg/sprite: paths may not leave content/", 0), 0u)
        << errors.front();
}
