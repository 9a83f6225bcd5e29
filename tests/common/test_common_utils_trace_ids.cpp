// The library trace, unique identifiers, the product-data level and the
// web-editor preference. The trace and the id counter are process-wide and
// made on first use: each test here relies on running in a fresh process, as
// ctest runs every test case.

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DUNEnv.h"
#include "DUNSettings.h"
#include "VORWflCMMCommonUtils.h"
#include "doubles/VORTestFreshProcess.h"
#include "doubles/VORTestPrint.h"

namespace
{
using Utils = VORWflCMMCommonUtils;

constexpr const char* kDebug = "VORWFLCMMACTIVATEDEBUG";

// Null removes the variable and "" defines it as empty, a difference several tables below depend
// on. ASSERT needs a void function and leaves only this helper: after a failure the calling test
// is marked as failed but runs on.
void SetEnv(const char* name, const char* value)
{
  if (value)
    ASSERT_EQ(S_OK, DUNSetEnv(name, value));
  else
    ASSERT_EQ(S_OK, DUNUnsetEnv(name));
}
}  // namespace

// --- trace ----------------------------------------------------------------------

class CommonUtilsTrace : public VORTestFreshProcess
{
};
// A separate suite on the same base. Its expected numbers, such as "Gateway1", hold only if
// nothing in the process has asked for a test-mode identifier before.
class CommonUtilsUniqueIdentifier : public VORTestFreshProcess
{
};

struct FirstCallCase
{
  const char* value;  // null: undefined
  bool active;
};
void PrintTo(const FirstCallCase& c, std::ostream* os) { *os << VORTestSafeText(c.value); }

class CommonUtilsTraceFirstCall : public VORTestFreshProcessWithParam<FirstCallCase>
{
};

TEST_P(CommonUtilsTraceFirstCall, TheFirstCallDecides)
{
  SetEnv(kDebug, GetParam().value);
  DUNTrace& trace = Utils::VORWflCMMTrace();
  EXPECT_EQ(GetParam().active, trace.IsActive());
  EXPECT_EQ(GetParam().active, Utils::IsTraceActive());

  // Whatever the variable says later, a trace built inactive stays inactive.
  SetEnv(kDebug, "1");
  // Rows that began active stay active under "1" as well, so the same expectation serves both
  // kinds of row.
  EXPECT_EQ(GetParam().active, Utils::VORWflCMMTrace().IsActive());
  EXPECT_EQ(GetParam().active, Utils::IsTraceActive());
}

// The value is read as an integer from its front, and only a positive one activates: " 2" and
// "3xyz" count as 2 and 3, while "abc" and the empty text give no positive number.
INSTANTIATE_TEST_SUITE_P(Values, CommonUtilsTraceFirstCall,
                         testing::Values(FirstCallCase{nullptr, false}, FirstCallCase{"", false},
                                         FirstCallCase{"0", false}, FirstCallCase{"-3", false},
                                         FirstCallCase{"abc", false}, FirstCallCase{"1", true},
                                         FirstCallCase{"7", true}, FirstCallCase{" 2", true},
                                         FirstCallCase{"3xyz", true}));

TEST_F(CommonUtilsTrace, ActiveTraceHasItsNameAndTitle)
{
  SetEnv(kDebug, "1");
  DUNTrace& trace = Utils::VORWflCMMTrace();
  EXPECT_EQ("VORWflCMMTrace", trace.GetName().str());
  EXPECT_EQ("ORVANTA Tessel CMM Trace", trace.GetTitle().str());
  // Addresses are compared, since two separate traces could carry the same name and title.
  EXPECT_EQ(&trace, &Utils::VORWflCMMTrace()) << "built once";
}

TEST_F(CommonUtilsTrace, AnActiveTraceCanBePausedAndResumed)
{
  SetEnv(kDebug, "1");
  DUNTrace& active = Utils::VORWflCMMTrace();
  ASSERT_TRUE(active.IsActive());

  SetEnv(kDebug, nullptr);
  // Pausing hands out a different, inactive object instead of switching the first one off, which
  // is why the addresses must differ.
  DUNTrace& paused = Utils::VORWflCMMTrace();
  EXPECT_NE(&active, &paused);
  EXPECT_FALSE(paused.IsActive());
  EXPECT_FALSE(Utils::IsTraceActive());

  SetEnv(kDebug, "0");
  EXPECT_FALSE(Utils::IsTraceActive());

  SetEnv(kDebug, "2");
  // The same object comes back, still active: the pause neither destroyed nor rebuilt it.
  EXPECT_EQ(&active, &Utils::VORWflCMMTrace());
  EXPECT_TRUE(Utils::IsTraceActive());
}

TEST_F(CommonUtilsTrace, InactiveFirstCallStillBuildsTheNamedTrace)
{
  SetEnv(kDebug, nullptr);
  DUNTrace& silent = Utils::VORWflCMMTrace();
  SetEnv(kDebug, "1");
  DUNTrace& named = Utils::VORWflCMMTrace();
  EXPECT_NE(&silent, &named) << "the value read now picks the trace";
  EXPECT_EQ("VORWflCMMTrace", named.GetName().str());
  // The activity was fixed by the first call, made while the variable was undefined. Setting "1"
  // afterwards selects the named trace but cannot wake it.
  EXPECT_FALSE(named.IsActive());
}

TEST_F(CommonUtilsTrace, ConcurrentFirstCallsShareOneTrace)
{
  SetEnv(kDebug, "1");
  constexpr int kThreads = 16;
  // Sized before the threads start, so that each thread writes its own element and no lock is
  // needed.
  std::vector<DUNTrace*> seen(kThreads, nullptr);
  // Holds the threads in a spin until all of them exist. Without it the early ones could finish
  // their call before the late ones start, and the first calls would hardly overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[static_cast<size_t>(i)] = &Utils::VORWflCMMTrace();
    });
  go = true;
  for (std::thread& t : threads) t.join();
  // The joins above make the writes visible here. One distinct address among 16 entries means that
  // all threads got the same trace.
  EXPECT_EQ(1u, std::set<DUNTrace*>(seen.begin(), seen.end()).size());
  EXPECT_TRUE(seen[0]->IsActive());
}

TEST_F(CommonUtilsTrace, TraceCallWritesOneLineToStandardOutput)
{
  SetEnv(kDebug, "1");
  // The capture has to start before the first trace call, because the title line is part of the
  // expected output.
  testing::internal::CaptureStdout();
  VORWflCMMTraceCall("VORWflCMMWorkflow::AddFlowItem");
  // A null text leaves no line: the title and the two named calls account for all three lines
  // expected.
  VORWflCMMTraceCall(nullptr);
  Utils::TraceCall("VORWflCMMWorkflow::SetMainFlowItem");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(
      "VORWflCMMTrace: ORVANTA Tessel CMM Trace\n"
      "VORWflCMMTrace: VORWflCMMWorkflow::AddFlowItem\n"
      "VORWflCMMTrace: VORWflCMMWorkflow::SetMainFlowItem\n",
      out);
}

TEST_F(CommonUtilsTrace, LinesAreCutAfter1024Characters)
{
  SetEnv(kDebug, "1");
  const std::string longText(2000, 'x');
  testing::internal::CaptureStdout();
  VORWflCMMTraceCall(longText.c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  // The newline right after the 1024 characters proves where the cut falls, and the prefix is not
  // counted in that length. The second check rules out a longer run anywhere in the output.
  EXPECT_NE(std::string::npos, out.find("VORWflCMMTrace: " + std::string(1024, 'x') + "\n"));
  EXPECT_EQ(std::string::npos, out.find(std::string(1025, 'x')));
}

TEST_F(CommonUtilsTrace, InactiveCallsWriteNothing)
{
  SetEnv(kDebug, nullptr);
  testing::internal::CaptureStdout();
  VORWflCMMTraceCall("VORWflCMMWorkflow::AddFlowItem");
  // The inactive first call has already settled the matter, so the second call stays silent even
  // under "1".
  SetEnv(kDebug, "1");
  VORWflCMMTraceCall("VORWflCMMWorkflow::AddFlowItem");
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

// --- unique identifiers -----------------------------------------------------------

TEST_F(CommonUtilsUniqueIdentifier, PrefixAndPlatformIdentifier)
{
  SetEnv("VORWFL_ODT_ID", nullptr);
  // Lower-case hex digits in groups of 8, 4, 4, 4 and 12 make 32 characters, and four underscores
  // bring them to the 36 checked below for the empty prefix.
  const std::regex form("Gateway[0-9a-f]{8}_[0-9a-f]{4}_[0-9a-f]{4}_[0-9a-f]{4}_[0-9a-f]{12}");
  const std::string first = Utils::GenUniqueIdentifier("Gateway").str();
  const std::string second = Utils::GenUniqueIdentifier("Gateway").str();
  EXPECT_TRUE(std::regex_match(first, form)) << first;
  EXPECT_TRUE(std::regex_match(second, form)) << second;
  EXPECT_NE(first, second);
  EXPECT_EQ(36, Utils::GenUniqueIdentifier("").GetLengthInChar()) << "the empty prefix";
}

TEST_F(CommonUtilsUniqueIdentifier, TestModeNumbersAcrossPrefixes)
{
  SetEnv("VORWFL_ODT_ID", "");  // defined is enough
  EXPECT_EQ("Gateway1", Utils::GenUniqueIdentifier("Gateway").str());
  // One counter serves all prefixes: "x" takes 2, so the next "Gateway" gets 3, not 2.
  EXPECT_EQ("x2", Utils::GenUniqueIdentifier("x").str());
  EXPECT_EQ("Gateway3", Utils::GenUniqueIdentifier("Gateway").str());
  EXPECT_EQ("4", Utils::GenUniqueIdentifier("").str());
}

TEST_F(CommonUtilsUniqueIdentifier, TestModeIsReadOnEveryCall)
{
  SetEnv("VORWFL_ODT_ID", nullptr);
  EXPECT_EQ(36 + 4, Utils::GenUniqueIdentifier("Step").GetLengthInChar());
  SetEnv("VORWFL_ODT_ID", "1");
  EXPECT_EQ("Step1", Utils::GenUniqueIdentifier("Step").str()) << "the counter only grows in test mode";
  SetEnv("VORWFL_ODT_ID", nullptr);
  // Outside test mode the call leaves the counter alone, so the number 2 is still free for the
  // next test-mode call.
  EXPECT_NE("Step2", Utils::GenUniqueIdentifier("Step").str());
  SetEnv("VORWFL_ODT_ID", "1");
  EXPECT_EQ("Step2", Utils::GenUniqueIdentifier("Step").str());
}

TEST_F(CommonUtilsUniqueIdentifier, ConcurrentTestModeCallsNeverRepeat)
{
  SetEnv("VORWFL_ODT_ID", "1");
  constexpr int kThreads = 8;
  constexpr int kEach = 200;
  // Each thread appends to its own inner vector, which leaves the identifier counter as the state
  // under test.
  std::vector<std::vector<std::string>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) ids[static_cast<size_t>(t)].push_back(Utils::GenUniqueIdentifier("n").str());
    });
  for (std::thread& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  // A set drops duplicates, so 8 threads with 200 calls each must leave 1600 entries. One repeated
  // number would make it smaller.
  EXPECT_EQ(static_cast<size_t>(kThreads * kEach), all.size());
}

// --- product-data level -----------------------------------------------------------

struct PlmCase
{
  const char* testModel;  // VORSED_TEST_MODEL
  const char* odtOut;     // BRQ_ODT_OUT
  const char* plmcmm;     // ORVANTA_TESSEL_PLMCMM
  int level;
};
void PrintTo(const PlmCase& c, std::ostream* os)
{
  *os << VORTestSafeText(c.testModel) << " " << VORTestSafeText(c.odtOut) << " " << VORTestSafeText(c.plmcmm);
}

class CommonUtilsPLMLevel : public testing::TestWithParam<PlmCase>
{
};

TEST_P(CommonUtilsPLMLevel, FollowsTheEnvironment)
{
  const PlmCase& c = GetParam();
  // All three variables are set or removed for each row, so that neither the caller's environment
  // nor an earlier row can decide the level.
  SetEnv("VORSED_TEST_MODEL", c.testModel);
  SetEnv("BRQ_ODT_OUT", c.odtOut);
  SetEnv("ORVANTA_TESSEL_PLMCMM", c.plmcmm);
  EXPECT_EQ(c.level, Utils::GetPLMLevel());
}

// VORSED_TEST_MODEL gives level 0 as soon as it is defined, even empty, and outranks the others.
// Otherwise the level is 2, unless BRQ_ODT_OUT is defined and ORVANTA_TESSEL_PLMCMM is defined
// with a value that reads as zero. "abc" and "" read as zero, "-4" does not.
INSTANTIATE_TEST_SUITE_P(Table, CommonUtilsPLMLevel,
                         testing::Values(PlmCase{nullptr, nullptr, nullptr, 2}, PlmCase{"", nullptr, nullptr, 0},
                                         PlmCase{"1", "x", "1", 0}, PlmCase{nullptr, nullptr, "0", 2},
                                         PlmCase{nullptr, "x", nullptr, 2}, PlmCase{nullptr, "x", "1", 2},
                                         PlmCase{nullptr, "x", "-4", 2}, PlmCase{nullptr, "x", "0", 0},
                                         PlmCase{nullptr, "x", "abc", 0}, PlmCase{nullptr, "x", "", 0}));

// --- web-editor preference ---------------------------------------------------------

struct WebEditorCase
{
  const char* validation;  // ORVANTA_TESSEL_WEB_VALIDATION
  const char* extension;
  const char* setting;     // "CalculatorEditorView"; null: absent
  bool repository;         // whether "VORWflUISettings" exists
  bool web;
};
void PrintTo(const WebEditorCase& c, std::ostream* os)
{
  *os << VORTestSafeText(c.validation) << " " << VORTestSafeText(c.extension) << " " << VORTestSafeText(c.setting)
      << (c.repository ? "" : " no-repository");
}

class CommonUtilsWebEditor : public testing::TestWithParam<WebEditorCase>
{
protected:
  // Runs after each row, also after a failed ASSERT, so that the row without a repository does not
  // find one left by an earlier row.
  void TearDown() override { DUNSysSettingRepository::RemoveRepository("VORWflUISettings"); }
};

TEST_P(CommonUtilsWebEditor, NeedsTheVariableTheCalculatorAndTheSetting)
{
  const WebEditorCase& c = GetParam();
  SetEnv("ORVANTA_TESSEL_WEB_VALIDATION", c.validation);
  if (c.repository)
  {
    DUNSysSettingRepository* repository = DUNSysSettingRepository::CreateRepository("VORWflUISettings");
    ASSERT_NE(nullptr, repository);
    // With a null setting the repository exists but lacks the attribute, a different case from
    // having no repository.
    if (c.setting) repository->WriteAttr("CalculatorEditorView", DUNUnicodeString(c.setting));
  }
  EXPECT_EQ(c.web, Utils::CheckExtensionEditorUIPreferenceSettingIsWeb(c.extension));
}

// Each condition fails alone in at least one row. The variable only has to be defined, so "" is
// enough. The extension is compared as a whole and without regard to case: "Calculator2" fails,
// the upper-case form passes. The setting is read as a number and any non-zero value will do, so
// "-1" passes and "web" does not.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonUtilsWebEditor,
    testing::Values(WebEditorCase{"1", "com.nortavel.vor.adapter.Calculator", "1", true, true},
                    WebEditorCase{"", "com.nortavel.vor.adapter.Calculator", "2", true, true},
                    WebEditorCase{"1", "COM.NORTAVEL.VOR.ADAPTER.CALCULATOR", "1", true, true},
                    WebEditorCase{"1", "com.nortavel.vor.adapter.Calculator", "-1", true, true},
                    WebEditorCase{nullptr, "com.nortavel.vor.adapter.Calculator", "1", true, false},
                    WebEditorCase{"1", "com.nortavel.vor.adapter.Other", "1", true, false},
                    WebEditorCase{"1", "com.nortavel.vor.adapter.Calculator2", "1", true, false},
                    WebEditorCase{"1", "", "1", true, false},
                    WebEditorCase{"1", "com.nortavel.vor.adapter.Calculator", "0", true, false},
                    WebEditorCase{"1", "com.nortavel.vor.adapter.Calculator", "web", true, false},
                    WebEditorCase{"1", "com.nortavel.vor.adapter.Calculator", nullptr, true, false},
                    WebEditorCase{"1", "com.nortavel.vor.adapter.Calculator", nullptr, false, false}));
