// The level flow calls into folders above it that it does not include: the cutscene registry at
// level start and the dialogue label when the task panel closes. (The ad facade sits below this
// folder, so the flow calls it directly.)
// Each of those fills its hook when it registers, and the flow calls a hook only when it is set,
// so this folder builds and runs without them and never includes them:
//
//   // in cutscenes/TimelineManager.cpp
//   static const bool hooked = (FlowHooks::initCutscenes = [] {
//       if (TimelineManager* t = TimelineManager::Instance()) t->Init();
//   }, true);
#pragma once

#include <string>

struct FlowHooks {
    // Filled from static initialisers, so plain function pointers: they are set before any
    // constructor runs and no initialiser of this folder can wipe them.
    // TimelineManager.Instance.Init(), when a registry is registered.
    static void (*initCutscenes)();
    // Writes the text straight into the label `Dialogue` of DialogueManager.Instance, without
    // typing and without touching the panel; nothing when no manager is registered.
    static void (*setDialogueText)(const std::string& text);
};
