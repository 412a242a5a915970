// What scenarios see of the layout rules on the screens the game is held to, as the scene
// stands at that moment (only what shows and a finger could reach):
//   "ui.overlaps"      the buttons that overlap and the texts under a button, one line each
//                      with its screen ("4:3 1024 x 768: #a and #b overlap: ..."); [] when none
//   "ui.fits:#id"      the text the label #id shows now fits its box on every landscape shape
// and the step that plays on another screen from then on (pixels; a phone upright, a tablet):
//   {"do": "screen", "size": [640, 1136]}
#include "platform/core/Probes.h"
#include "platform/core/World.h"
#include "platform/ui/LayoutCheck.h"

namespace ph {

namespace {

using nlohmann::json;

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
            layout::findUnfitTexts(layout::measuringFonts(), {{label, label->text, ""}}, layout::pathOf, problems);
            fits = fits && problems.empty();
        }
        Input::setScreenSize(saved);
        return json(fits);
    });
    ScenarioSteps::add(
        "screen",
        [](StepContext& ctx) {
            const json& size = ctx.step["size"];
            Input::setScreenSize({size[0].get<float>(), size[1].get<float>()});
            return true;
        },
        [](const json& step) -> std::string {
            const json* size = step.contains("size") ? &step["size"] : nullptr;
            bool ok = size && size->is_array() && size->size() == 2 && (*size)[0].is_number() && (*size)[1].is_number() &&
                      (*size)[0].get<double>() >= 1 && (*size)[1].get<double>() >= 1 && (*size)[0].get<double>() <= 16384 &&
                      (*size)[1].get<double>() <= 16384;
            return ok ? "" : "expected \"size\": [width, height] in pixels, 1 to 16384";
        });
    return true;
}();

}  // namespace

}  // namespace ph
