#include "core/FlowHooks.h"

std::function<void()> FlowHooks::timelineInit;
std::function<void(const std::string&)> FlowHooks::dialogueText;
std::function<void()> FlowHooks::showRewardedAds;
