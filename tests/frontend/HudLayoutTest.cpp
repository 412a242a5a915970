// The gameplay HUD holds on every screen it is played on: with everything a level can put on it
// at once (every action button on offer, a full bag, her view open, a long hint and a long
// dialogue line, the count-down, level 8's SPRAY), no two buttons overlap and no text runs
// under a button; each panel, opened over it, holds its own buttons clear of each other.
#include <gtest/gtest.h>

#include "platform/content/SceneLoader.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/LayoutCheck.h"
#include "tests/support/Frames.h"

using namespace ph;

namespace {

class HudLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::useMemoryBackend();
        Prefs::setInt("CurrentLevel", 7);  // level 8: its own SPRAY button joins the cluster
        Prefs::setInt("UnlockedLevel", 7);
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneLoader::loadNow(world, contentRoot() + "/scenes/GamePlay.json", errors)) << errors.front();
        test::runFrames(world, 3, 1.0 / 30);
    }
    void TearDown() override { Input::setScreenSize(m_saved); }

    GameObject& byId(const char* id) {
        GameObject* o = world.activeScene().findById(id);
        EXPECT_TRUE(o) << id;
        static GameObject* none = nullptr;
        return o ? *o : *none;
    }
    void show(const char* id) { byId(id).setActive(true); }
    void say(const char* id, const std::string& text) {
        show(id);
        byId(id).getComponent<Text>()->text = text;
    }

    // What overlaps on each screen, one line each.
    std::string overlaps() {
        std::string out;
        for (const layout::ScreenShape& shape : layout::screens()) {
            Input::setScreenSize(shape.size);
            std::vector<layout::Problem> problems;
            layout::findOverlaps(world.activeScene(), true, layout::pathOf, problems);
            for (auto& p : problems)
                out += std::string(shape.name) + " " + std::to_string(int(shape.size.x)) + "x" + std::to_string(int(shape.size.y)) +
                       ": " + p.what + "\n";
        }
        return out;
    }

    World world;
    Vec2 m_saved = Input::screenSize();
};

}  // namespace

TEST_F(HudLayoutTest, EverythingALevelShowsAtOnceStaysApart) {
    // The opening's mode over: the HUD shows, the skip of the cutscene does not.
    byId("hud").getComponent<CanvasGroup>()->alpha = 1;
    byId("skipButton").setActive(false);
    for (const char* id : {"interactionButton", "doorOpenButton", "doorButton", "actionButton", "actionButton1", "throwButton",
                           "dropButton", "pushButton", "l8SprayButton", "timer", "dialoguePanel"})
        show(id);
    GameObject& slot = byId("itemSlot");
    Transform& bag = byId("inventoryPanel").transform();
    for (int i = 0; i < 5; ++i) world.instantiate(slot, &bag).setActive(true);
    say("helpLabel", "Throw from inside the front door - closer and she hears you, further and you miss");
    say("dialogueText", "Her study is locked. Make her laugh till she drops the key, then bring the doll to her chair.");
    test::runFrames(world, 2, 1.0 / 30);
    std::string found = overlaps();
    EXPECT_TRUE(found.empty()) << found;
}

TEST_F(HudLayoutTest, EachPanelHoldsItsButtonsApartOverTheHud) {
    for (const char* id : {"interactionButton", "doorOpenButton", "actionButton", "throwButton", "dropButton"}) show(id);
    for (const char* panel : {"taskPanel", "pausePanel", "skipPanel", "failPanel", "completePanel"}) {
        show(panel);
        test::runFrames(world, 1, 1.0 / 30);
        std::string found = overlaps();
        EXPECT_TRUE(found.empty()) << panel << "\n" << found;
        byId(panel).setActive(false);
    }
}
