/*
 * Writes one line into the level's shared help label and later takes it out again. A walk-in or a
 * spot's call goes through Show, which picks the line and hands it to put. There the text is
 * remembered in m_shown, and Clear compares it with the label to tell this hint's line from a
 * later one.
 */
#include "interaction/HelpHint.h"

#include "core/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/ui/TextRoutes.h"
#include "platform/ui/Widgets.h"

using namespace ph;

void HelpHint::onTriggerEnter(Collider& other) {
    if (m_bySpot || !other.compareTag("Player")) return;
    // A hint on the way says its piece once; walking back through it later says nothing.
    if (Once && m_seen) return;
    Show(true);
}

void HelpHint::Show(bool ready) {
    if (Done) return;
    // Marked before the line is looked at, so a `Once` hint counts as seen even when its line is
    // empty.
    m_seen = true;
    const std::string& line = ready ? Text : Wanting;
    if (line.empty()) {
        Clear();
        return;
    }
    put(line);
}

void HelpHint::put(const std::string& line) {
    RichText* l = label();
    if (!l) return;
    l->setText(line);
    l->gameObject().setActive(true);
    m_shown = line;
    // The timer of an earlier showing has to go first. With Keep 5, a line put up at 0 s and again
    // at 3 s would otherwise vanish at 5 s instead of 8 s.
    cancelInvoke("Clear");
    if (Keep > 0) invoke(&HelpHint::Clear, Keep, "Clear");
}

void HelpHint::Finish() {
    Done = true;
    Clear();
}

void HelpHint::Clear() {
    cancelInvoke("Clear");
    RichText* l = label();
    // A text other than m_shown belongs to someone else, so the label is neither emptied nor
    // hidden.
    if (!l || m_shown.empty() || l->text != m_shown) return;
    l->setText("");
    l->gameObject().setActive(false);
    m_shown.clear();
}

RichText* HelpHint::label() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        m_report.error(*this, "GameManager", "no GameManager is registered: the hint has no label to show in");
        return nullptr;
    }
    return m_report.need(gm->HelpText, *this, "GameManager.HelpText");
}

// Both of its lines go to the help label, for the content check.
static const bool g_texts = (TextRoutes::addTexts<HelpHint>([](const HelpHint& h, std::vector<TextUse>& out) {
                                 const GameManager* gm = TextRoutes::find<GameManager>(h);
                                 const Text* label = gm ? gm->HelpText.get() : nullptr;
                                 out.push_back({label, h.Text, "/Text"});
                                 out.push_back({label, h.Wanting, "/Wanting"});
                             }),
                             true);

PH_REGISTER_TYPE(HelpHint, "HelpHint", ph::Behaviour) {
    t.field("Text", &HelpHint::Text);
    t.field("Wanting", &HelpHint::Wanting);
    t.field("Keep", &HelpHint::Keep);
    t.field("Once", &HelpHint::Once);
    t.field("Done", &HelpHint::Done);
    t.op("Show", &HelpHint::Show);
    t.op("Finish", &HelpHint::Finish);
    t.op("Clear", &HelpHint::Clear);
}
