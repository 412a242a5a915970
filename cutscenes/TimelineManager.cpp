/*
 * Runs the scene's cutscenes on one shared player and flips objects between play mode and cutscene
 * mode. Playing and mode switching are separate: PlayFromTimelines starts a timeline and rewires
 * the skip button but leaves the mode alone, which changes only through isTimeLine. A skip passes
 * through three methods. SkipCutscene seeks near the end and marks the timeline in m_skipped,
 * PlayFromTimelines moves the mark to m_skipNext when that ending starts another timeline, and
 * lateUpdate then skips the new one.
 */
#include "cutscenes/TimelineManager.h"

#include "core/FlowHooks.h"
#include "core/GameManager.h"
#include "core/PlayerPrefsManager.h"
#include "platform/core/SceneChecks.h"

ph::Ref<TimelineManager> TimelineManager::s_instance;

namespace {

// The level flow starts the registry without knowing this folder.
const bool hooked = (FlowHooks::initCutscenes = [] {
    // Looked up when the hook is called, so it reaches whichever registry is live then; a scene
    // without one passes silently.
    if (TimelineManager* t = TimelineManager::Instance()) t->Init();
}, true);

// The registry's skip leaves the last 0.1 s to play, so whatever the timeline does at its end
// still happens.
constexpr double kSkipMargin = 0.1;
}  // namespace

void TimelineManager::awake() {
    if (!s_instance) s_instance = this;
}

void TimelineManager::Init() {
    if (GameManager* gm = GameManager::Instance.get())
        Player = gm->Player;
    else
        ph::sceneError(*this, "Player", "no GameManager is registered to take the player from");
    // Runs even when no GameManager was found, so the rest of the scene still enters play mode.
    isTimeLine(false);
}

// Each step reports its own missing reference and carries on, so one unset field does not leave
// the remaining objects in the old mode.
void TimelineManager::isTimeLine(bool status) {
    ph::setActiveIfSet(Player, !status, *this, "Player");
    if (ph::Camera* camera = CutsceneCamera.get())
        camera->gameObject().setActive(status);
    else
        ph::sceneError(*this, "CutsceneCamera", "no camera");
    // Read afresh on each call, and only the chosen double is touched; the others keep their
    // state. With two entries, choice 1 switches entry 1, while choice 2 is reported and switches
    // none.
    const int choice = PlayerPrefsManager::CharacterPref();
    if (choice >= 0 && choice < int(TimeLinePlayers.size()))
        ph::setActiveIfSet(TimeLinePlayers[size_t(choice)], status, *this, "TimeLinePlayers[" + std::to_string(choice) + "]");
    else
        ph::sceneError(*this, "TimeLinePlayers", "no double for character choice " + std::to_string(choice) + " (" +
                                      std::to_string(TimeLinePlayers.size()) + " entries)");
    for (size_t i = 0; i < Fade.size(); ++i) {
        if (ph::CanvasGroup* group = Fade[i].get())
            group->alpha = status ? 0.0f : 1.0f;
        else
            ph::sceneError(*this, "Fade[" + std::to_string(i) + "]", "no opacity group");
    }
    for (size_t i = 0; i < CutscenesHideObjects.size(); ++i)
        ph::setActiveIfSet(CutscenesHideObjects[i], !status, *this, "CutscenesHideObjects[" + std::to_string(i) + "]");
    for (size_t i = 0; i < CutscenesShowObject.size(); ++i)
        ph::setActiveIfSet(CutscenesShowObject[i], status, *this, "CutscenesShowObject[" + std::to_string(i) + "]");
}

void TimelineManager::PlayFromTimelines(Cutscene CurrentCutscene) { PlayFromTimelines(int(CurrentCutscene)); }

void TimelineManager::PlayFromTimelines(int index) {
    const int n = int(Custscens.size());
    // A value beyond the list plays the last entry.
    const int chosen = index >= n ? n - 1 : index;
    // Negative for a negative index or an empty list. With 5 timelines, index 7 becomes 4 and
    // plays; with none, index 0 becomes -1 and is refused here.
    if (chosen < 0) {
        ph::sceneError(*this, "Custscens", "cutscene index " + std::to_string(index) + " is out of range (" + std::to_string(n) +
                                " timelines); nothing is played");
        return;
    }
    ph::PlayableDirector* director = playableDirector.get();
    if (!director) {
        ph::sceneError(*this, "playableDirector", "no timeline player; nothing is played");
        return;
    }
    // Asked for by the skipped cutscene as it ends: the skip goes on into this one.
    const bool handedOn = !m_skipped.empty() && director->isPlaying() && director->playableAsset == m_skipped &&
                          director->time() >= director->duration() - kSkipMargin - 1e-6;
    // Cleared only after the test above has used it, and that test must come before play()
    // replaces the player's timeline. For a 10 s timeline the skip seeks to 9.9, and the 1e-6
    // absorbs rounding in that comparison.
    m_skipped = {};
    director->play(Custscens[size_t(chosen)]);
    // Storing an empty reference on an ordinary play also cancels a skip still pending from an
    // earlier one.
    m_skipNext = handedOn ? director->playableAsset : ph::AssetRef<ph::TimelineAsset>();
    ph::Button* skip = SkipButton.get();
    if (!skip) {
        ph::sceneError(*this, "SkipButton", "no skip button; the cutscene cannot be skipped");
        return;
    }
    // Every play adds a listener, so without this a single tap would skip once for each play so
    // far.
    skip->removeAllListeners();
    // The listener can outlive the registry, so it holds a reference it can test instead of a bare
    // this.
    ph::Ref<TimelineManager> self(this);
    skip->addListener([self] {
        if (TimelineManager* registry = self.get()) registry->SkipCutscene();
    });
}

void TimelineManager::SkipCutscene() {
    ph::PlayableDirector* director = playableDirector.get();
    if (!director) {
        ph::sceneError(*this, "playableDirector", "no timeline player to skip");
        return;
    }
    director->setTime(director->duration() - kSkipMargin);
    // Marked only while something is running, so a tap on a stopped player cannot cause the next
    // cutscene to be skipped.
    m_skipped = director->isPlaying() ? director->playableAsset : ph::AssetRef<ph::TimelineAsset>();
}

void TimelineManager::lateUpdate() {
    if (m_skipNext.empty()) return;
    ph::PlayableDirector* director = playableDirector.get();
    // If the awaited timeline stopped or another took its place, the pending skip is dropped
    // rather than applied to the wrong one.
    if (!director || !director->isPlaying() || !(director->playableAsset == m_skipNext)) {
        m_skipNext = {};
        return;
    }
    // Its first step has run (what it does at its start is done), as a tap would find it.
    if (director->time() <= 0) return;
    m_skipNext = {};
    // This marks the timeline in m_skipped again, so a chain of three is skipped through to its
    // last part by the same tap.
    SkipCutscene();
}

void TimelineManager::SetAllTimeLineAssets() {
    ph::GameObject* root = ph::required(AllCutscenesAssets, *this, "AllCutscenesAssets");
    if (!root) return;
    // The count is read again each time round: switching a set piece off may change it.
    for (int i = 0; i < root->transform().childCount(); ++i)
        if (ph::Transform* child = root->transform().child(i)) child->gameObject().setActive(false);
}

PH_REGISTER_TYPE(TimelineManager, "TimelineManager", ph::Behaviour) {
    t.field("CutsceneCamera", &TimelineManager::CutsceneCamera);
    t.field("Fade", &TimelineManager::Fade);
    t.field("SkipButton", &TimelineManager::SkipButton);
    t.field("playableDirector", &TimelineManager::playableDirector);
    t.field("Custscens", &TimelineManager::Custscens);
    t.field("AllCutscenesAssets", &TimelineManager::AllCutscenesAssets);
    t.field("CutscenesShowObject", &TimelineManager::CutscenesShowObject);
    t.field("CutscenesHideObjects", &TimelineManager::CutscenesHideObjects);
    t.field("TimeLinePlayers", &TimelineManager::TimeLinePlayers);
    t.field("Player", &TimelineManager::Player);
    t.op("Init", &TimelineManager::Init);
    t.op("isTimeLine", &TimelineManager::isTimeLine);
    // Both overloads share one name; ph::overload selects the signature, since the bare member
    // name would be ambiguous.
    t.op("PlayFromTimelines", ph::overload<int>(&TimelineManager::PlayFromTimelines));
    t.op("PlayFromTimelines", ph::overload<Cutscene>(&TimelineManager::PlayFromTimelines));
    t.op("SkipCutscene", &TimelineManager::SkipCutscene);
    t.op("SetAllTimeLineAssets", &TimelineManager::SetAllTimeLineAssets);
}
