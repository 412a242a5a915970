// What scenarios see of the layout rules on the screens the game is held to, as the scene
// stands at that moment (only what shows and a finger could reach):
//   "ui.overlaps"      the buttons that overlap and the texts under a button, one line each
//                      with its screen ("4:3 1024 x 768: #a and #b overlap: ..."); [] when none
//   "ui.fits:#id"      the text the label #id shows now fits its box on every landscape shape
#include "platform/core/Probes.h"
#include "platform/core/World.h"
#include "platform/ui/LayoutCheck.h"

namespace ph {

namespace {

using nlohmann::json;

text::Fonts& probeFonts() {
    static text::Fonts f;
    return f;
}

std::string shapeName(const layout::ScreenShape& s) {
    return std::string(s.name) + " " + std::to_string(int(s.size.x)) + " x " + std::to_string(int(s.size.y));
}

const bool registered = [] {
    Probes::addGlobal("ui.overlaps", [](World& w, std::string_view) -> ProbeResult {
        json out = json::array();
        const Vec2 saved = Input::screenSize();
        for (const layout::ScreenShape& shape : layout::screens()) {
            Input::setScreenSize(shape.size);
            std::vector<layout::Problem> problems;
            for (Scene* s : {&w.activeScene(), &w.persistentScene()}) layout::findOverlaps(*s, true, layout::pathOf, problems);
            for (const layout::Problem& p : problems) out.push_back(shapeName(shape) + ": " + p.what);
        }
        Input::setScreenSize(saved);
        return out;
    });
    Probes::addGlobal("ui.fits:", [](World& w, std::string_view arg) -> ProbeResult {
        if (arg.size() < 2 || arg[0] != '#') return std::nullopt;
        GameObject* o = w.activeScene().findById(arg.substr(1));
        const Text* label = o ? o->getComponent<Text>() : nullptr;
        if (!label) return std::nullopt;
        bool fits = true;
        const Vec2 saved = Input::screenSize();
        for (const layout::ScreenShape& shape : layout::screens()) {
            if (!shape.texts) continue;
            Input::setScreenSize(shape.size);
            std::vector<layout::Problem> problems;
            layout::findUnfitTexts(probeFonts(), {{label, label->text, ""}}, layout::pathOf, problems);
            fits = fits && problems.empty();
        }
        Input::setScreenSize(saved);
        return json(fits);
    });
    return true;
}();

}  // namespace

}  // namespace ph
