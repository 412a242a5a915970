#include "core/FlowHooks.h"

std::function<void()> FlowHooks::showRewardedAds;
void (*FlowHooks::initCutscenes)() = nullptr;
void (*FlowHooks::setDialogueText)(const std::string&) = nullptr;
