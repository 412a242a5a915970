#include "core/FlowHooks.h"

std::function<void()> FlowHooks::showRewardedAds;
