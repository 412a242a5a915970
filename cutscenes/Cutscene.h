// The cutscenes by name. Each value is the position of its timeline in the registry's list,
// so every scene orders `Custscens` by this table.
#pragma once

#include <cstdint>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

// The numbers are positions in `Custscens`, so inserting a value in the middle would move every
// later cutscene onto its neighbour's timeline unless the scenes are reordered too. For levels 2
// to 10 the Updated pair follows a pattern: level n starts at 2n - 1 and ends at 2n, so level 4
// has 7 and 8.
enum class Cutscene : int32_t {
    UpdatedLevel1StartingTimeLine = 0,
    HexmasterTreadmillRunningTimeLine = 1,
    UpdatedHexmasterTreadmillFallingTimeLine = 2,
    UpdatedLevel2StartingTimeLine = 3,
    UpdatedLevel2EndingTimeLine = 4,
    UpdatedLevel3StartingTimeLine = 5,
    UpdatedLevel3EndingTimeLine = 6,
    UpdatedLevel4StartingTimeLine = 7,
    UpdatedLevel4EndingTimeLine = 8,
    UpdatedLevel5StartingTimeLine = 9,
    UpdatedLevel5EndingTimeLine = 10,
    UpdatedLevel6StartingTimeLine = 11,
    UpdatedLevel6EndingTimeLine = 12,
    UpdatedLevel7StartingTimeLine = 13,
    UpdatedLevel7EndingTimeLine = 14,
    UpdatedLevel8StartingTimeLine = 15,
    UpdatedLevel8EndingTimeLine = 16,
    UpdatedLevel9StartingTimeLine = 17,
    UpdatedLevel9EndingTimeLine = 18,
    UpdatedLevel10StartingTimeLine = 19,
    UpdatedLevel10EndingTimeLine = 20,
    // The names without the Updated prefix are separate cutscenes, not aliases:
    // Level2StartingTimeLine is 22, UpdatedLevel2StartingTimeLine is 3. No per-level formula holds
    // from here on.
    Level1StartingTimeLine = 21,
    Level2StartingTimeLine = 22,
    BreakCageLockTimeLine = 23,
    CatAttackTimeLine = 24,
    Level3StartingTimeLine = 25,
    CakeDestroyTimeLine = 26,
    Level4StartingTimeLine = 27,
    RatsOnBedTimeLine = 28,
    Level5StartingTimeLine = 29,
    Level5EndingTimeLine = 30,
    Level6StartingTimeLine = 31,
    FireOnBedByPlayerTimeLine = 32,
    Level6EndingTimeLine = 33,
    Level7StartingTimeLine = 34,
    ElectricBathTubTimeLine = 35,
    HexmasterElectricShockTimeLine = 36,
    Level8StartingTimeLine = 37,
    Level9StartingTimeLine = 38,
    Level10StartingTimeLine = 39,
};

// One more than the last value, 39. It is kept by hand, and the scene check demands exactly this
// many entries in `Custscens`, so a new cutscene needs an enumerator, a name below and a higher
// count together.
inline constexpr int kCutsceneCount = 40;

// Pairs each name with its number a second time, and the two lists must agree: the lookup below
// casts the number found here straight to Cutscene, so a wrong number would pick another timeline
// without any error.
PH_ENUM(Cutscene,
        {"UpdatedLevel1StartingTimeLine", 0},
        {"HexmasterTreadmillRunningTimeLine", 1},
        {"UpdatedHexmasterTreadmillFallingTimeLine", 2},
        {"UpdatedLevel2StartingTimeLine", 3},
        {"UpdatedLevel2EndingTimeLine", 4},
        {"UpdatedLevel3StartingTimeLine", 5},
        {"UpdatedLevel3EndingTimeLine", 6},
        {"UpdatedLevel4StartingTimeLine", 7},
        {"UpdatedLevel4EndingTimeLine", 8},
        {"UpdatedLevel5StartingTimeLine", 9},
        {"UpdatedLevel5EndingTimeLine", 10},
        {"UpdatedLevel6StartingTimeLine", 11},
        {"UpdatedLevel6EndingTimeLine", 12},
        {"UpdatedLevel7StartingTimeLine", 13},
        {"UpdatedLevel7EndingTimeLine", 14},
        {"UpdatedLevel8StartingTimeLine", 15},
        {"UpdatedLevel8EndingTimeLine", 16},
        {"UpdatedLevel9StartingTimeLine", 17},
        {"UpdatedLevel9EndingTimeLine", 18},
        {"UpdatedLevel10StartingTimeLine", 19},
        {"UpdatedLevel10EndingTimeLine", 20},
        {"Level1StartingTimeLine", 21},
        {"Level2StartingTimeLine", 22},
        {"BreakCageLockTimeLine", 23},
        {"CatAttackTimeLine", 24},
        {"Level3StartingTimeLine", 25},
        {"CakeDestroyTimeLine", 26},
        {"Level4StartingTimeLine", 27},
        {"RatsOnBedTimeLine", 28},
        {"Level5StartingTimeLine", 29},
        {"Level5EndingTimeLine", 30},
        {"Level6StartingTimeLine", 31},
        {"FireOnBedByPlayerTimeLine", 32},
        {"Level6EndingTimeLine", 33},
        {"Level7StartingTimeLine", 34},
        {"ElectricBathTubTimeLine", 35},
        {"HexmasterElectricShockTimeLine", 36},
        {"Level8StartingTimeLine", 37},
        {"Level9StartingTimeLine", 38},
        {"Level10StartingTimeLine", 39});

// Operations that take a Cutscene are called from content by the value's name
// ("CatAttackTimeLine"); an unknown name gives -1, which no registry entry has.
template <> struct ph::detail::ParamTraits<Cutscene> {
    // Declares the argument as text, matching the name that get looks up.
    static ParamInfo info() { return {ValueKind::String}; }
    static Cutscene get(const Value& v) {
        const std::string name = v.asString();
        // The condition asks whether the name was found, not whether its number is nonzero, so
        // UpdatedLevel1StartingTimeLine with value 0 is accepted. "CatAttackTimeLine" gives 24.
        if (auto value = EnumTraits<Cutscene>::info().valueOf(name)) return Cutscene(*value);
        Log::error("unknown cutscene '", name, "'");
        // The fixed int32_t underlying type makes -1 a valid value to hold although no enumerator
        // has it. The error does not stop the conversion, so code that indexes with a Cutscene
        // must check for a negative value first.
        return Cutscene(-1);
    }
};
