#include "cutscenes/DialogueManager.h"

#include "core/FlowHooks.h"
#include "core/GameManager.h"
#include "cutscenes/Dialogue.h"
#include "cutscenes/TypingSteps.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneChecks.h"
#include "platform/ui/TextRoutes.h"

ph::Ref<DialogueManager> DialogueManager::Instance;

namespace {
constexpr double kLetterDelay = 0.04;
constexpr double kPanelShowTime = 6.0;

// The level flow writes the task reminder into the label without knowing this folder.
const bool hooked = (FlowHooks::setDialogueText = [](const std::string& text) {
    DialogueManager* dialogue = DialogueManager::Instance.get();
    if (!dialogue) return;
    if (ph::RichText* label = ph::required(dialogue->Dialogue, *dialogue, "Dialogue")) label->setText(text);
}, true);
}  // namespace

void DialogueManager::awake() { Instance = this; }

void DialogueManager::LoadDialogue(const std::string& line) {
    startTyping(line);
    ShowDialoguePanel();
}

void DialogueManager::LoadDialoguetime(const std::string& line) {
    startTyping(line);
    setPanelOpen(true);
}

void DialogueManager::LoadDialogueforTimeLine(const std::string& line) { startTyping(line); }

void DialogueManager::ShowDialoguePanel() {
    stopRoutines("ShowDialog");
    startRoutine("ShowDialog", ShowDialog());
}

void DialogueManager::StopDialog() {
    stopRoutines("ShowDialog");
    setPanelOpen(false);
}

void DialogueManager::startTyping(const std::string& line) {
    // Only one line is ever being typed: a new one replaces a half-typed one.
    stopRoutines("loadLetter");
    if (!Dialogue) {
        ph::sceneError(*this, "Dialogue", "no label to type into");
        return;
    }
    startRoutine("loadLetter", loadLetter(line));
}

ph::Routine DialogueManager::loadLetter(std::string sentence) {
    if (auto* label = Dialogue.get()) label->text.clear();
    // Each character is due a letter delay after the one before, however the frames fall.
    double due = world().time().time;
    for (const std::string& piece : ph::typingSteps(sentence)) {
        // Appended to whatever the label holds now: the level flow may have written into it.
        if (auto* label = Dialogue.get()) label->text += piece;
        due += kLetterDelay;
        co_await ph::untilTime(due);
    }
    if (auto* label = Dialogue.get()) label->text = sentence;
    co_await ph::nextFrame();
}

ph::Routine DialogueManager::ShowDialog() {
    setPanelOpen(true);
    co_await ph::seconds(kPanelShowTime);
    setPanelOpen(false);
}

void DialogueManager::setPanelOpen(bool open) {
    ph::GameObject* panel = DialoguePanel.get();
    ph::Animator* animator = panel ? panel->getComponent<ph::Animator>() : nullptr;
    if (!animator) {
        ph::sceneError(*this, "DialoguePanel", panel ? "the panel has no Animator" : "no panel object");
        return;
    }
    animator->setBool("Open", open);
}

namespace {
// What lands in the dialogue label, for the content check: the lines the load operations type,
// the level flow's task reminder and a Dialogue object's line.
const ph::Text* dialogueLabel(const ph::Component& near) {
    const DialogueManager* d = ph::TextRoutes::find<DialogueManager>(near);
    return d ? d->Dialogue.get() : nullptr;
}

const bool g_texts = [] {
    for (const char* op : {"LoadDialogue", "LoadDialoguetime", "LoadDialogueforTimeLine"})
        ph::TextRoutes::addOperation<DialogueManager>(op, [](const DialogueManager& d) { return d.Dialogue.get(); });
    ph::TextRoutes::addTexts<GameManager>([](const GameManager& gm, std::vector<ph::TextUse>& out) {
        for (size_t i = 0; i < gm.LevelTasks.size(); ++i)
            out.push_back({dialogueLabel(gm), gm.LevelTasks[i], "/LevelTasks/" + std::to_string(i)});
    });
    ph::TextRoutes::addTexts<Dialogue>([](const Dialogue& d, std::vector<ph::TextUse>& out) {
        out.push_back({dialogueLabel(d), d.Dialogue_, "/_Dialogue"});
    });
    return true;
}();
}  // namespace

PH_REGISTER_TYPE(DialogueManager, "DialogueManager", ph::Behaviour) {
    t.field("Dialogue", &DialogueManager::Dialogue);
    t.field("DialoguePanel", &DialogueManager::DialoguePanel);
    t.op("LoadDialogue", &DialogueManager::LoadDialogue);
    t.op("LoadDialoguetime", &DialogueManager::LoadDialoguetime);
    t.op("LoadDialogueforTimeLine", &DialogueManager::LoadDialogueforTimeLine);
    t.op("ShowDialoguePanel", &DialogueManager::ShowDialoguePanel);
    t.op("StopDialog", &DialogueManager::StopDialog);
}
