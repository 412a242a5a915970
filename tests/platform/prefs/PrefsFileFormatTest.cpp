/*
 * Checks the text form of the preference store without a disk: values pass through
 * PrefsFile::serialize and PrefsFile::parse and are compared by kind as well as by number. The
 * last test goes through the scenario layer instead, finding the seed and reset steps and the
 * global probes by name and running them against a World. There the values live in the Prefs store
 * shared by the process, so the test ends with a reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/core/Probes.h"

using namespace ph;

TEST(PrefsFileFormat, ReadsEveryForm) {
    const std::string file = R"({"values": {
        "Cash": {"int": 1500}, "Neg": {"int": -2147483648},
        "S": {"float": 0.2}, "WholeFloat": {"float": 3}, "Edge": {"float": 3.4028235e38},
        "Nan": {"float": "nan"}, "Inf": {"float": "inf"}, "NegInf": {"float": "-inf"},
        "Name": {"string": "\u00e9t\u00e9"}}, "version": 1})";
    PrefValues v;
    std::string error;
    ASSERT_TRUE(PrefsFile::parse(file, v, error)) << error;
    // Inf has no check of its own below; the count is what shows that its entry was taken.
    EXPECT_EQ(v.size(), 9u);
    EXPECT_EQ(v.at("Cash"), PrefValue(int32_t(1500)));
    EXPECT_EQ(v.at("Neg"), PrefValue(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(v.at("S"), PrefValue(0.2f));
    // The kind counts too: had the whole number 3 become an int32_t, the variant would compare
    // unequal.
    EXPECT_EQ(v.at("WholeFloat"), PrefValue(3.0f));
    // The shortest text of the largest float reads as a double just above it.
    EXPECT_EQ(v.at("Edge"), PrefValue(std::numeric_limits<float>::max()));
    EXPECT_TRUE(std::isnan(std::get<float>(v.at("Nan"))));
    EXPECT_EQ(v.at("NegInf"), PrefValue(-std::numeric_limits<float>::infinity()));
    EXPECT_EQ(v.at("Name"), PrefValue(std::string("\xc3\xa9t\xc3\xa9")));

    PrefValues empty;
    ASSERT_TRUE(PrefsFile::parse(PrefsFile::serialize(empty), empty, error)) << error;
    EXPECT_TRUE(empty.empty());
}

TEST(PrefsFileFormat, WriteThenReadGivesTheSameValues) {
    PrefValues v;
    // The fixed seed gives the same bit patterns on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        uint32_t r = rng();
        float f;
        std::memcpy(&f, &r, 4);  // every bit pattern, NaNs and denormals included
        v["f" + std::to_string(i)] = f;
        v["i" + std::to_string(i)] = int32_t(rng());
    }
    PrefValues back;
    std::string error;
    ASSERT_TRUE(PrefsFile::parse(PrefsFile::serialize(v), back, error)) << error;
    ASSERT_EQ(back.size(), v.size());
    for (auto& [k, val] : v) {
        const float* f = std::get_if<float>(&val);
        // NaN is unequal to itself, so here it is enough that a NaN comes back, whatever its
        // payload bits.
        if (f && std::isnan(*f)) EXPECT_TRUE(std::isnan(std::get<float>(back.at(k)))) << k;
        else EXPECT_TRUE(samePrefValue(back.at(k), val)) << k;
    }
}

TEST(PrefsFileFormat, BytesThatAreNotUtf8AreWrittenAsReplacementCharacters) {
    // 0xff can start no UTF-8 sequence and 0xc3 opens a two-byte one that is cut off. Both become
    // U+FFFD, bytes EF BF BD, in the key as in the value.
    PrefValues v{{"k\xff", std::string("a\xc3")}};
    PrefValues back;
    std::string error;
    ASSERT_TRUE(PrefsFile::parse(PrefsFile::serialize(v), back, error)) << error;
    EXPECT_EQ(back.at("k\xef\xbf\xbd"), PrefValue(std::string("a\xef\xbf\xbd")));
}

namespace {

// The two fallback strings keep an unknown probe or an empty result apart from JSON null, which is
// the answer expected for a missing key.
nlohmann::json probe(World& w, const std::string& name) {
    std::string_view arg;
    const Probes::GlobalFn* fn = Probes::findGlobal(name, arg);
    if (!fn) return "no such probe";
    auto r = (*fn)(w, arg);
    return r ? *r : nlohmann::json("no value");
}

// The error is copied out on success as well, so one string can serve a run of calls without
// keeping an old message.
bool seed(World& w, const nlohmann::json& prefs, std::string& error) {
    const ScenarioSteps::StepFn* fn = ScenarioSteps::find("__prefs-seed");
    if (!fn) {
        error = "no seed step";
        return false;
    }
    StepContext ctx{w, prefs, nullptr, nullptr, {}};
    bool ok = (*fn)(ctx);
    error = ctx.error;
    return ok;
}

}  // namespace

TEST(PrefsScenario, SeedsTheMemoryStoreAndProbesIt) {
    World w;
    std::string error;
    ASSERT_TRUE(seed(w, nlohmann::json::parse(R"({"CurrentLevel": 3, "Sensitivity": {"float": 0.5},
        "Name": "girl", "Cash": {"int": 1500}})"), error)) << error;
    EXPECT_EQ(Prefs::filePath(), "");
    EXPECT_EQ(probe(w, "prefs.int:CurrentLevel"), 3);
    EXPECT_EQ(probe(w, "prefs.int:Cash"), 1500);
    // 0.5 is exact in binary, so the float equals the double literal without a tolerance.
    EXPECT_EQ(probe(w, "prefs.float:Sensitivity"), 0.5);
    EXPECT_EQ(probe(w, "prefs.string:Name"), "girl");
    // Never written, or of another kind: none, so a stored 0 is told from a missing key.
    EXPECT_TRUE(probe(w, "prefs.int:UnlockedLevel").is_null());
    EXPECT_TRUE(probe(w, "prefs.int:Sensitivity").is_null());
    EXPECT_TRUE(probe(w, "prefs.float:CurrentLevel").is_null());
    Prefs::setInt("UnlockedLevel", 0);
    EXPECT_EQ(probe(w, "prefs.int:UnlockedLevel"), 0);

    // 3000000000 is a whole number but lies above the int32_t maximum of 2147483647, so the fault
    // names the place of the int.
    const std::vector<std::pair<const char*, const char*>> bad = {
        {R"({"Sensitivity": 0.5})", "write {\"float\": x}"},
        {R"({"Cash": 3000000000})", "/values/Cash/int"},
        {R"({"Flag": true})", "expected a whole number"},
        {R"({"S": {"float": "x"}})", "/values/S/float"},
    };
    for (auto& [json, fault] : bad) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(seed(w, nlohmann::json::parse(json), error));
        EXPECT_NE(error.find(fault), std::string::npos) << error;
    }

    const ScenarioSteps::StepFn* reset = ScenarioSteps::find("__prefs-reset");
    ASSERT_TRUE(reset);
    nlohmann::json none = nlohmann::json::object();
    StepContext ctx{w, none, nullptr, nullptr, {}};
    EXPECT_TRUE((*reset)(ctx));
    EXPECT_TRUE(probe(w, "prefs.int:CurrentLevel").is_null());
}
