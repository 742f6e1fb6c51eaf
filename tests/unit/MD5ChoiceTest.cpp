// How the kernels are chosen, on tables of the tests' own whose kernels
// never run, and what the family's table makes of the batches people digest
// most, in every column of its speeds.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "digest/MD5Kernels.h"

namespace {

bool Yes() { return true; }
bool No() { return false; }

// The choices read the tables only, so the test's rows need no kernels.
constexpr TDigestKernelInfo kDigest[] = {
    {"unsupported", nullptr, No, Yes},
    {"slower", nullptr, Yes, No},
    {"fast", nullptr, Yes, Yes},
    {"last", nullptr, Yes, Yes},
};

// Kinds 0 and 1, each 64-bit then 32-bit, in MB/s over all lanes; a lane
// of "wide" runs at 100 (50 in 32-bit), of "same" at 100, of "eight" at
// 150, of "pair" at 200 and "one" at 250; on kind 1 "wide" cannot run and
// a lane of "same" runs at 90.
constexpr TLanesKernelInfo kLanes[] = {
    {"wide", 32, nullptr, Yes, {{3200, 1600}, {0, 0}}},
    {"same", 16, nullptr, Yes, {{1600, 1600}, {1440, 1440}}},
    {"unsupported", 8, nullptr, No, {{8000, 8000}, {8000, 8000}}},
    {"eight", 8, nullptr, Yes, {{1200, 1200}, {1200, 1200}}},
    {"pair", 2, nullptr, Yes, {{400, 400}, {400, 400}}},
    {"one", 1, nullptr, Yes, {{250, 250}, {250, 250}}},
};

class TStubTables : public testing::Test {
 protected:
  void SetUp() override { UseKernelTables(kDigest, kLanes); }
  void TearDown() override { UseKernelTables({}, {}); }
};

using KernelRules = TStubTables;

// Tables swapped in take the place of those whose kernels were in use.
TEST_F(KernelRules, SwappingTheTablesChoosesAfresh) {
  UseKernelTables({}, {});
  (void)DigestKernel();
  (void)LanesKernel();
  UseKernelTables(kDigest, kLanes);
  EXPECT_STREQ(DigestKernel().Name, "fast");
  EXPECT_STREQ(LanesKernel().Name, "wide");
}

TEST_F(KernelRules, TheSingleMessageKernelIsTheFirstThatRunsAndOutrunsTheRest) {
  EXPECT_STREQ(DigestKernel().Name, "fast");
}

TEST_F(KernelRules, TheWidestSupportedKernelIsInUseAndTellsTheKindOfCpu) {
  EXPECT_STREQ(LanesKernel().Name, "wide");
  EXPECT_EQ(SpeedColumnHere().CpuKind, 0u);
  UseLanesKernel(kLanes[3]);  // runs on kind 1 too: the narrower kind's
  EXPECT_EQ(SpeedColumnHere().CpuKind, 1u);
}

// A batch of streams of one length takes whole rounds of a kernel's lanes,
// then one more round for the streams left, or their times one after
// another on the last kernel where the lanes would not outrun it; of two
// that finish together the one with fewer lanes; never an unsupported
// kernel, nor one with no speed in the column.
TEST_F(KernelRules, ABatchGoesToTheKernelThatFinishesItSoonest) {
  struct TCase {
    std::size_t Streams;
    TSpeedColumn Column;
    const char* Kernel;
  };
  const TCase cases[] = {
      {0, {0, true}, "one"},    {1, {0, true}, "one"},     {2, {0, true}, "pair"},
      // Two on the pair and one alone after them would take longer.
      {3, {0, true}, "eight"},  {8, {0, true}, "eight"},
      // A round of eight and one more, or one round of sixteen.
      {9, {0, true}, "same"},   {16, {0, true}, "same"},
      {17, {0, true}, "wide"},  {100, {0, true}, "wide"},
      // Equal speeds over all lanes: the fewer lanes.
      {16, {0, false}, "same"}, {32, {0, false}, "same"}, {100, {0, false}, "same"},
      // A kind without the widest kernel. Nine: a round of eight and one
      // alone after it, sooner than a round of sixteen slower lanes.
      {9, {1, true}, "eight"},  {100, {1, true}, "same"}, {2, {1, true}, "pair"},
  };
  const auto supported = [](const TLanesKernelInfo& kernel) { return kernel.Supported(); };
  for (const TCase& c : cases)
    EXPECT_STREQ(LanesKernelAmong(c.Streams, kLanes, c.Column, supported).Name, c.Kernel)
        << c.Streams << " streams, kind " << c.Column.CpuKind << ", 64-bit " << c.Column.Bits64;
}

// A forced kernel bounds the choice: nothing wider than it.
TEST_F(KernelRules, ABatchGoesToTheKernelInUseOrOneAfterIt) {
  UseLanesKernel(kLanes[3]);
  EXPECT_STREQ(LanesKernelFor(100).Name, "eight");
  EXPECT_STREQ(LanesKernelFor(2).Name, "pair");
  UseLanesKernel(kLanes[5]);
  EXPECT_STREQ(LanesKernelFor(100).Name, "one");
}

// Busy lanes digest faster than the streams would one after another on
// the last kernel exactly while their share of the speed is more than it.
TEST_F(KernelRules, TooFewBusyLanesGoAlone) {
  const TSpeedColumn column{0, true};
  EXPECT_TRUE(LanesOutrunOne(kLanes[0], 3, column, kLanes));   // 300 > 250
  EXPECT_FALSE(LanesOutrunOne(kLanes[0], 2, column, kLanes));  // 200
  EXPECT_TRUE(LanesOutrunOne(kLanes[3], 2, column, kLanes));   // 300
  EXPECT_FALSE(LanesOutrunOne(kLanes[3], 1, column, kLanes));  // 150
  EXPECT_TRUE(LanesOutrunOne(kLanes[4], 2, column, kLanes));   // 400
  EXPECT_FALSE(LanesOutrunOne(kLanes[4], 1, column, kLanes));  // 200
  EXPECT_FALSE(LanesOutrunOne(kLanes[5], 1, column, kLanes));  // 250, no more
}

// The family's own table, in every column it gives: two files take at most
// 1.15 times as long as one, and in a 64-bit build three 1.35 times (the
// 32-bit build's seven registers hold no three streams), each kind of CPU
// on the kernels it can run (the widest that has a speed in the column,
// and those after it).
TEST(KernelTable, TwoAndThreeFilesTakeLittleLongerThanOne) {
  const std::span<const TLanesKernelInfo> table = md5_kernels::LanesTable();
  const auto all = [](const TLanesKernelInfo&) { return true; };
  const auto time = [](const TLanesKernelInfo& kernel, std::size_t streams, TSpeedColumn column) {
    const TLanesSpeed& speed = kernel.Speed[column.CpuKind];
    const double rate = column.Bits64 ? speed.Bits64 : speed.Bits32;
    return static_cast<double>(streams) /
           (static_cast<double>(std::min(streams, kernel.Lanes)) * rate /
            static_cast<double>(kernel.Lanes));
  };
  for (std::size_t kind = 0; kind < kCpuKinds; ++kind)
    for (const bool bits64 : {true, false}) {
      const TSpeedColumn column{kind, bits64};
      std::size_t widest = 0;
      const auto rate = [&](const TLanesKernelInfo& k) {
        return bits64 ? k.Speed[kind].Bits64 : k.Speed[kind].Bits32;
      };
      while (widest < table.size() && rate(table[widest]) == 0) ++widest;
      if (widest == table.size()) continue;  // a kind the family has not
      const std::span<const TLanesKernelInfo> runs = table.subspan(widest);
      const double one = time(LanesKernelAmong(1, runs, column, all), 1, column);
      const std::string where = "kind " + std::to_string(kind) + (bits64 ? ", 64-bit" : ", 32-bit");
      EXPECT_LE(time(LanesKernelAmong(2, runs, column, all), 2, column), 1.15 * one) << where;
      if (bits64)
        EXPECT_LE(time(LanesKernelAmong(3, runs, column, all), 3, column), 1.35 * one) << where;
      // The one-lane kernel at the end runs everywhere, at one file's speed.
      EXPECT_GT(rate(table.back()), 0u) << where;
    }
}

// Every row the chooser may take has a speed in the columns of the kinds
// that run it, and the table's end is the one-lane kernel.
TEST(KernelTable, EveryKernelHasASpeedOnTheKindsAfterItsFirst) {
  const std::span<const TLanesKernelInfo> table = md5_kernels::LanesTable();
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.back().Lanes, 1u);
  for (std::size_t kind = 0; kind < kCpuKinds; ++kind) {
    bool reached = false;  // from the kind's widest kernel on, every kernel runs there
    for (const TLanesKernelInfo& kernel : table) {
      reached = reached || kernel.Speed[kind].Bits64 != 0;
      if (!reached) continue;
      EXPECT_NE(kernel.Speed[kind].Bits64, 0u) << kernel.Name << " on kind " << kind;
      EXPECT_NE(kernel.Speed[kind].Bits32, 0u) << kernel.Name << " on kind " << kind;
      EXPECT_LE(kernel.Lanes, kMaxLanes) << kernel.Name;
    }
  }
}

}  // namespace
