// The rules every screen of the game keeps on each screen it is played on, measured the way the
// HUD draws (the same rectangles the pointer routing hits, the same text fitting):
//  - every text fits its box: wrapped, then shrunk no further than the label's floor;
//  - every text box and every button lies on the screen;
//  - no two buttons overlap, and no text lies under (or over) a button, unless a full-screen
//    panel that holds one of them covers the other (a panel's buttons over the HUD's);
//  - every button has a key, so a keyboard player can tap it.
// `prankhouse check` holds every scene to them, with every text the game may show in a label
// (TextRoutes); tests hold a running scene to them as it stands at a moment (all of its action
// buttons on offer at once).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/TextRoutes.h"
#include "platform/ui/text/Font.h"

namespace ph::layout {

struct ScreenShape {
    const char* name;  // "16:9"
    Vec2 size;         // pixels
    bool texts;        // texts are held to their boxes on it (every landscape shape)
};
// The screens the game is held to: 16:9, 4:3 and 19.5:9 at 720 and 1080 pixels high, and a
// narrow phone upright (640 x 1136), where the layout must still hold (no overlaps, nothing off
// the screen) though the game is played turned.
const std::vector<ScreenShape>& screens();

struct Problem {
    const GameObject* object = nullptr;  // the text's label, or the button
    const GameObject* other = nullptr;   // the button it meets, for an overlap
    std::string what;                    // what is wrong, naming the objects through `name`
};

// The faces texts are measured with, outside the drawing (the check, the probes): the same
// files the HUD draws with, so both measure the same lines.
text::Fonts& measuringFonts();

using NameOf = std::function<std::string(const GameObject&)>;
// "#id" of a scene file's object when it has one, else its path from the root ("/A/B").
std::string pathOf(const GameObject& o);

// Buttons that overlap each other or lie under a text box, and boxes that run off the screen,
// on the current screen (Input::screenSize) among the UI trees of `scene`. `live`: only what is
// active and reachable now counts; otherwise every widget does, shown or not (the content
// check, which cannot know what shows together).
void findOverlaps(const Scene& scene, bool live, const NameOf& name, std::vector<Problem>& out);
// Texts that do not fit their label's box on the current screen, even at the label's floor.
void findUnfitTexts(text::Fonts& fonts, const std::vector<TextUse>& texts, const NameOf& name, std::vector<Problem>& out);
// Buttons a keyboard player cannot tap: no KeyShortcut on the button's object.
void findKeylessButtons(const Scene& scene, const NameOf& name, std::vector<Problem>& out);

}  // namespace ph::layout
