// `prankhouse play --screenshot` end to end: the program runs the sandbox's frames and writes
// what the player sees. Checked by properties a player would name, not against a stored image,
// so another renderer version still passes.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

// Mesa keeps some memory until its library is unloaded, which the program's closing window does:
// the sanitizer build's leak checker would report it as lost in a library that is gone. The
// program's own memory is checked by the tests that draw in this process.
int runProgram(const std::string& args, std::string& output) {
    std::string cmd = "env SDL_VIDEODRIVER=offscreen LSAN_OPTIONS=detect_leaks=0 " + std::string(PRANKHOUSE_BIN) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Png {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    ~Png() { stbi_image_free(px); }
    const unsigned char* at(int x, int y) const { return px + (size_t(y) * size_t(w) + size_t(x)) * 4; }
};

// Share of a row band whose pixels the test accepts.
template <class F> double share(const Png& img, int y0, int y1, F accept) {
    int yes = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.w; x += 4, ++all) yes += accept(img.at(x, y)) ? 1 : 0;
    return all ? double(yes) / all : 0;
}

}  // namespace

TEST(Screenshot, TheSandboxShowsSkyAboveAndFloorBelow) {
    // Named per process: several checkouts may run this suite at the same moment.
    std::string file = (std::filesystem::temp_directory_path() / ("ph-sandbox-shot-" + std::to_string(getpid()) + ".png")).string();
    std::filesystem::remove(file);
    std::string out;
    int status = runProgram("play --scene Sandbox --at 1.5 --screenshot " + file + " --size 480x270", out);
    ASSERT_EQ(status, 0) << out;
    Png img;
    int channels = 0;
    img.px = stbi_load(file.c_str(), &img.w, &img.h, &channels, 4);
    ASSERT_NE(img.px, nullptr) << "no PNG at " << file << ": " << out;
    EXPECT_EQ(img.w, 480);
    EXPECT_EQ(img.h, 270);
    // The top tenth is open sky: blue above all. The bottom tenth is the wooden floor: warm,
    // neither blue nor black.
    auto sky = [](const unsigned char* p) { return p[2] > p[0] + 30 && p[2] > 150; };
    auto floor = [](const unsigned char* p) { return p[0] > p[2] + 20 && p[0] > 90; };
    EXPECT_GT(share(img, 0, 27, sky), 0.95);
    EXPECT_GT(share(img, 243, 270, floor), 0.95);
    EXPECT_LT(share(img, 243, 270, sky), 0.01);
    std::filesystem::remove(file);
}

TEST(Screenshot, ABadPathOrSceneFailsWithAReason) {
    std::string out;
    EXPECT_NE(runProgram("play --scene NoSuchScene --at 0 --screenshot /tmp/ph-never.png", out), 0);
    EXPECT_NE(out.find("NoSuchScene"), std::string::npos) << out;
    out.clear();
    EXPECT_NE(runProgram("play --scene Sandbox --at 0 --screenshot /no/such/folder/x.png", out), 0);
    EXPECT_NE(out.find("/no/such/folder/x.png"), std::string::npos) << out;
}

TEST(Screenshot, AWalkStillGoingAtTheMomentIsStoppedThereForThePicture) {
    // A walk of several metres from 0.1 s on; the picture is asked for at 0.5 s, long before
    // the boy arrives.
    const std::string dir = std::filesystem::temp_directory_path() / ("ph-walkshot-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string scenario = dir + "/walk.json", file = dir + "/walk.png";
    FILE* f = std::fopen(scenario.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(R"({"scene": {"scene": "Field", "objects": [
        {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "NavMeshSurface"}, {"type": "BoxCollider", "size": [40, 0.2, 40]}]},
        {"id": "boy", "name": "Boy", "tag": "Player", "components": [
            {"type": "Rigidbody", "mass": 50, "constraints": ["FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"]},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "FirstPersonController", "camera": "#eye"}, {"type": "UserControl"}],
         "children": [{"id": "eye", "name": "Eye", "position": [0, 1.6, 0], "components": [{"type": "Camera"}]}]},
        {"id": "mark", "name": "Mark", "position": [0, 0, 12]}]},
      "steps": [{"at": 0.1, "do": "walk", "target": "#mark", "timeout": 20},
                {"at": 0.2, "do": "print", "probe": "time.time"}]})",
               f);
    std::fclose(f);
    std::string out;
    ASSERT_EQ(runProgram("play --scenario " + scenario + " --at 0.5 --screenshot " + file + " --size 320x180", out), 0) << out;
    EXPECT_NE(out.find("screenshot " + file + ": 320 x 180 at 0.50 s"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(file)) << out;
    std::filesystem::remove_all(dir);
}

// The same picture drawn in this process, so the HUD's own layout says where a button must be.
TEST(Screenshot, TheSandboxHudButtonIsWhereItsRectangleSays) {
    ph::Client* client = ph::test::offscreenClient();
    ASSERT_NE(client, nullptr);
    ph::Prefs::useMemoryBackend();
    ph::World w;
    std::vector<std::string> errors;
    ASSERT_TRUE(ph::SceneLoader::loadNow(w, ph::contentRoot() + "/scenes/Sandbox.json", errors)) << errors.front();
    ph::GameObject* button = w.find("/Canvas/ActionButton1");
    ASSERT_NE(button, nullptr);
    // Offered as a behaviour offers it, in a colour the 3D view behind it does not have.
    button->setActive(true);
    auto* image = button->getComponent<ph::Image>();
    ASSERT_NE(image, nullptr);
    image->color = {1, 0, 1, 1};
    for (int i = 0; i < 90; ++i) w.tick(1.0 / 60.0);

    for (auto [width, height] : {std::pair{640, 360}, {840, 360}}) {  // 16:9 and 21:9
        ph::Picture img = client->capture(w, width, height);
        ph::Input::setScreenSize({float(width), float(height)});
        ph::ScreenRect r = button->getComponent<ph::Rect>()->screenRect();
        // Screen rectangles count from the bottom; the picture from the top.
        auto at = [&](float x, float yFromBottom) { return ph::test::pixel(img, int(x), height - 1 - int(yFromBottom)); };
        auto magenta = [](ph::test::Rgb c) { return c.r > 240 && c.g < 15 && c.b > 240; };
        ph::Vec2 c = r.center();
        EXPECT_TRUE(magenta(at(c.x, c.y))) << width << "x" << height << " centre " << ph::test::describe(at(c.x, c.y));
        EXPECT_TRUE(magenta(at(r.min.x + 2, r.min.y + 2)));
        EXPECT_TRUE(magenta(at(r.max.x - 3, r.max.y - 3)));
        EXPECT_FALSE(magenta(at(r.min.x - 4, c.y)));
        EXPECT_FALSE(magenta(at(r.max.x + 4, c.y)));
        // Sky above, floor below, round the HUD.
        auto sky = at(float(width) * 0.5f, float(height) - 4);
        auto floor = at(float(width) * 0.5f, 4);
        EXPECT_TRUE(sky.b > sky.r + 30) << ph::test::describe(sky);
        EXPECT_TRUE(floor.r > floor.b + 20) << ph::test::describe(floor);
    }
}
