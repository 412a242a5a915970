// The level skip requests a rewarded ad from the ad facade, which lives in another folder and
// may be missing from a build or a scene. The facade fills this hook when it registers, and the
// flow calls it only when it is set, so this folder builds and runs without it:
//
//   // in ads/AddsCalling.cpp
//   static const bool hooked = (FlowHooks::showRewardedAds = [] {
//       if (AddsCalling* a = AddsCalling::Instance.get()) a->Show_Rewarded_Ads();
//   }, true);
#pragma once

#include <functional>

struct FlowHooks {
    // AddsCalling.Show_Rewarded_Ads(). It may throw: the caller swallows whatever it raises.
    static std::function<void()> showRewardedAds;
};
