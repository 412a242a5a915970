// `prankhouse play --screenshot` end to end: the program runs the sandbox's frames and writes
// what the player sees. Checked by properties a player would name, not against a stored image,
// so another renderer version still passes.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int runProgram(const std::string& args, std::string& output) {
    std::string cmd = "env SDL_VIDEODRIVER=offscreen " + std::string(PRANKHOUSE_BIN) + " " + args + " 2>&1";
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
    std::string file = (std::filesystem::temp_directory_path() / "ph-sandbox-shot.png").string();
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
