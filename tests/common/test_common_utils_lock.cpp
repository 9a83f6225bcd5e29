// The process lock, job queries and the root component id of a job.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "VORWflCMMCommonUtils.h"
#include "doubles/VORTestModelDoubles.h"
#include "doubles/VORTestPrint.h"
#include "doubles/VORTestProcessDoubles.h"

namespace
{
using Utils = VORWflCMMCommonUtils;

// The running-job table below counts every listed status except 5 as running, so 1 is just one
// sample of a job that is not done.
constexpr int kRunning = 1;
constexpr int kDone = 5;
// Scripted answers for the two questions. Their effect depends on the question: yes to the locked
// question lets the edit go on, while yes to the out-of-date question starts a reload and refuses
// the edit.
constexpr HRESULT kYes = 3;
constexpr HRESULT kNo = 4;
// The literal does not fit a signed 32-bit value, hence the unsigned suffix and the cast. The
// result is negative, so it counts as a failure, and it differs from the E_ codes used here, which
// shows that it was passed on unchanged.
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005u);

const char* const kLockedTitle = "Process Locked";
const char* const kOutOfDateTitle = "Process Out-of-Date";

// Reduces the recorded questions to their titles in the order asked, so that one comparison checks
// how many dialogs appeared, which ones, and in what order.
std::vector<std::string> Titles(const VORTestUIScript& script)
{
  std::vector<std::string> out;
  for (const VORTestUIScript::Question& q : script.asked) out.push_back(q.title);
  return out;
}
}  // namespace

// --- the lock in each of its states ---------------------------------------------

struct LockCase
{
  const char* name;
  // Lock state the process starts in. The table expects 0, 1 and the unknown 9 to permit the edit,
  // 2 to look at the jobs, 3 to offer a reload and 4 to refuse without asking.
  int state;
  int jobStatus;  // 0: no job container at all
  bool uiServices;
  // Without the command a yes to the reload question still stores 4 and refuses the edit; only the
  // launch is missing.
  bool refreshCommand;
  // Replies handed to the dialogs in order. An empty list with a question expected stands for a
  // dialog that gets no answer, which refuses the edit just as a no does for a running job.
  std::vector<HRESULT> answers;
  HRESULT result;
  std::vector<std::string> titles;
  // States written back to the process, in order. An empty list means that the check must leave
  // the state alone.
  std::vector<int> stored;
  int launches;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. It makes a failure show the case name instead of the raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class CommonUtilsProcessLock : public testing::TestWithParam<LockCase>
{
};

TEST_P(CommonUtilsProcessLock, AsksStoresAndDecides)
{
  const LockCase& c = GetParam();
  VORTestHostScope host(c.uiServices, c.refreshCommand);
  host.Script().answers.assign(c.answers.begin(), c.answers.end());
  VORTestProcess_var process = VORTestMake<VORTestProcess>(c.state);
  // Status 0 skips the call, which leaves the process without a container; this differs from a
  // container holding no jobs.
  if (c.jobStatus) process->AddJob(c.jobStatus);

  // The check has to run first, because the three expectations after it read what it left behind
  // in the script, the process and the host.
  EXPECT_EQ(c.result, Utils::CheckProcessLock(process));
  EXPECT_EQ(c.titles, Titles(host.Script()));
  EXPECT_EQ(c.stored, process->storedStates);
  EXPECT_EQ(c.launches, host.Launches());
}

// S_FALSE marks an edit that goes on because nothing could be decided or asked. In
// finishedWhileLockedReload the state is 2 but the job is done, so 3 is stored before the
// question; the yes then stores 4, launches one refresh and returns E_ABORT. With a no the second
// write is 1 and the result S_OK. Without UI services only the 3 is stored, and the result is
// S_FALSE.
INSTANTIATE_TEST_SUITE_P(
    States, CommonUtilsProcessLock,
    testing::Values(
        LockCase{"unlocked", 0, 0, true, true, {}, S_OK, {}, {}, 0},
        LockCase{"accepted", 1, kRunning, true, true, {}, S_OK, {}, {}, 0},
        LockCase{"unknownState", 9, kRunning, true, true, {}, S_OK, {}, {}, 0},
        LockCase{"awaitingReload", 4, kRunning, true, true, {kYes}, E_ABORT, {}, {}, 0},
        LockCase{"runningYes", 2, kRunning, true, true, {kYes}, S_OK, {kLockedTitle}, {1}, 0},
        LockCase{"runningNo", 2, kRunning, true, true, {kNo}, E_ABORT, {kLockedTitle}, {}, 0},
        LockCase{"runningNoAnswer", 2, kRunning, true, true, {}, E_ABORT, {kLockedTitle}, {}, 0},
        LockCase{"runningNoUI", 2, kRunning, false, true, {kYes}, S_FALSE, {}, {}, 0},
        LockCase{"runningNoJobs", 2, 0, true, true, {kYes}, S_FALSE, {}, {}, 0},
        LockCase{"finishedWhileLockedReload", 2, kDone, true, true, {kYes}, E_ABORT, {kOutOfDateTitle}, {3, 4}, 1},
        LockCase{"finishedWhileLockedGoOn", 2, kDone, true, true, {kNo}, S_OK, {kOutOfDateTitle}, {3, 1}, 0},
        LockCase{"finishedWhileLockedNoUI", 2, kDone, false, true, {}, S_FALSE, {}, {3}, 0},
        LockCase{"outOfDateReload", 3, kDone, true, true, {kYes}, E_ABORT, {kOutOfDateTitle}, {4}, 1},
        LockCase{"outOfDateGoOn", 3, kDone, true, true, {kNo}, S_OK, {kOutOfDateTitle}, {1}, 0},
        LockCase{"outOfDateNoUI", 3, kDone, false, true, {kYes}, S_FALSE, {}, {}, 0},
        LockCase{"outOfDateNoRefreshCommand", 3, kDone, true, false, {kYes}, E_ABORT, {kOutOfDateTitle}, {4}, 0}));

TEST(CommonUtilsProcessLockDialog, AsksWithTheFixedTexts)
{
  VORTestHostScope host;
  host.Script().answers = {kYes, kNo};
  VORTestProcess_var running = VORTestMake<VORTestProcess>(2);
  running->AddJob(kRunning);
  // No job is added here: state 3 alone is enough to bring up the out-of-date question.
  VORTestProcess_var finished = VORTestMake<VORTestProcess>(3);
  Utils::CheckProcessLock(running);
  Utils::CheckProcessLock(finished);
  // Stops the test if a question is missing, since the lines below index the list and would read
  // past its end.
  ASSERT_EQ(2u, host.Script().asked.size());
  const VORTestUIScript::Question& locked = host.Script().asked[0];
  EXPECT_EQ(
      "Any further changes to this Process cannot be saved because a Job is currently running.\n"
      "Do you want to continue anyway?",
      locked.text);
  EXPECT_EQ("", locked.details);
  EXPECT_EQ(0, locked.choices);
  EXPECT_EQ(
      "A Job associated with this Process has completed since it was loaded. The Process must be reloaded before "
      "any further changes can be saved.\nWould you like to reload the Process now?",
      host.Script().asked[1].text);
}

// The yes moves the state from 2 to 1, and state 1 permits the edit without looking at the job,
// which is still running. The second call therefore needs no answer, and the script holds only
// one.
TEST(CommonUtilsProcessLockDialog, AcceptingOnceLetsLaterEditsGoOnSilently)
{
  VORTestHostScope host;
  host.Script().answers = {kYes};
  VORTestProcess_var process = VORTestMake<VORTestProcess>(2);
  process->AddJob(kRunning);
  EXPECT_EQ(S_OK, Utils::CheckProcessLock(process));
  EXPECT_EQ(S_OK, Utils::CheckProcessLock(process));
  EXPECT_EQ(1u, host.Script().asked.size());
}

// The yes moves the state from 3 to 4. The second call is refused by state 4 alone, so neither the
// question nor the launch is repeated.
TEST(CommonUtilsProcessLockDialog, ReloadRefusesEveryLaterEditWithoutAsking)
{
  VORTestHostScope host;
  host.Script().answers = {kYes};
  VORTestProcess_var process = VORTestMake<VORTestProcess>(3);
  EXPECT_EQ(E_ABORT, Utils::CheckProcessLock(process));
  EXPECT_EQ(E_ABORT, Utils::CheckProcessLock(process));
  EXPECT_EQ(1u, host.Script().asked.size());
  EXPECT_EQ(1, host.Launches());
}

TEST(CommonUtilsProcessLockDialog, UnreadableLockStateLetsTheEditGoOn)
{
  VORTestHostScope host;
  // State 4 would give E_ABORT if it were read, so S_FALSE can only come from the failing read.
  VORTestProcess_var process = VORTestMake<VORTestProcess>(4);
  process->lockStateResult = E_UNEXPECTED;
  EXPECT_EQ(S_FALSE, Utils::CheckProcessLock(process));
}

// --- finding the process of an object ------------------------------------------

struct LockTargetCase
{
  const char* name;
  // Returns a plain pointer into the model, so the model has to outlive its use. A captureless
  // lambda converts to this type, which keeps the table free of fixtures.
  DUNBaseUnknown* (*pick)(const VORTestModel<VORTestProcess>& m);
};
void PrintTo(const LockTargetCase& c, std::ostream* os) { *os << c.name; }

class CommonUtilsProcessLockTarget : public testing::TestWithParam<LockTargetCase>
{
};

TEST_P(CommonUtilsProcessLockTarget, FindsTheProcessAboveTheObject)
{
  VORTestHostScope host;
  // State 4 makes the outcome telling: E_ABORT needs the process to be found, whereas a walk that
  // finds none gives S_FALSE. The later change to 0 must turn the same walk into S_OK.
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(4));
  EXPECT_EQ(E_ABORT, Utils::CheckProcessLock(GetParam().pick(model)));
  model.process->lockState = 0;
  EXPECT_EQ(S_OK, Utils::CheckProcessLock(GetParam().pick(model)));
}

// The lambdas spell out their return type because get() yields a pointer to the concrete double; a
// deduced type would not match the function pointer in the struct.
INSTANTIATE_TEST_SUITE_P(
    Objects, CommonUtilsProcessLockTarget,
    testing::Values(LockTargetCase{"process", [](const auto& m) -> DUNBaseUnknown* { return m.process.get(); }},
                    LockTargetCase{"logicalWorkflow", [](const auto& m) -> DUNBaseUnknown* { return m.workflow.get(); }},
                    LockTargetCase{"physicalWorkflow",
                                   [](const auto& m) -> DUNBaseUnknown* { return m.innerWorkflow.get(); }},
                    LockTargetCase{"activity", [](const auto& m) -> DUNBaseUnknown* { return m.activity.get(); }},
                    LockTargetCase{"step", [](const auto& m) -> DUNBaseUnknown* { return m.step.get(); }},
                    LockTargetCase{"configuration", [](const auto& m) -> DUNBaseUnknown* { return m.config.get(); }},
                    LockTargetCase{"property", [](const auto& m) -> DUNBaseUnknown* { return m.property.get(); }},
                    LockTargetCase{"parameter", [](const auto& m) -> DUNBaseUnknown* { return m.parameter.get(); }},
                    LockTargetCase{"variable", [](const auto& m) -> DUNBaseUnknown* { return m.variable.get(); }},
                    LockTargetCase{"value", [](const auto& m) -> DUNBaseUnknown* { return m.value.get(); }}));

TEST(CommonUtilsProcessLockTarget, ObjectsOutsideAProcessMayAlwaysChange)
{
  VORTestHostScope host;
  EXPECT_EQ(S_FALSE, Utils::CheckProcessLock(nullptr));
  VORTestVariable_var lone = VORTestMake<VORTestVariable>("x");
  EXPECT_EQ(S_FALSE, Utils::CheckProcessLock(lone));

  // The changes below pile up on this one model, in state 4, so E_ABORT means that the process is
  // still reached and S_FALSE that the path is cut. Their order matters.
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(4));
  model.workflow->domain = VORIWflCMMWorkflow::DomainUndefined;
  EXPECT_EQ(S_FALSE, Utils::CheckProcessLock(model.workflow)) << "a workflow of no domain";
  EXPECT_EQ(E_ABORT, Utils::CheckProcessLock(model.value)) << "an activity finds its process without the domain";
  model.workflow->domain = VORIWflCMMWorkflow::DomainLogical;
  model.workflow->domainResult = E_UNEXPECTED;
  EXPECT_EQ(S_FALSE, Utils::CheckProcessLock(model.workflow)) << "a domain that cannot be read";
  // Cuts the link from the logical workflow to the process. The unreadable domain set above does
  // not matter for the value, whose path goes through the activity.
  model.workflow->parent.Clear();
  EXPECT_EQ(S_FALSE, Utils::CheckProcessLock(model.value)) << "the activity's workflow has no process";
  model.activity->workflowResult = E_UNEXPECTED;
  EXPECT_EQ(S_FALSE, Utils::CheckProcessLock(model.step));
}

// The walk goes from a to b and back to a, so without a stop it would never return. The lock check
// then permits the edit, while GetActivity reports the same dead end as E_FAIL.
TEST(CommonUtilsProcessLockTarget, ACycleOfOwnersEndsInPermission)
{
  VORTestHostScope host;
  VORTestVariable_var a = VORTestMake<VORTestVariable>("a");
  VORTestVariable_var b = VORTestMake<VORTestVariable>("b");
  a->parent = b.get();
  b->parent = a.get();
  EXPECT_EQ(S_FALSE, Utils::CheckProcessLock(a));
  VORIWflCMMActivity_var activity;
  EXPECT_EQ(E_FAIL, Utils::GetActivity(a, activity));
}

// --- jobs ------------------------------------------------------------------------

TEST(CommonUtilsJobs, GetJobsRefreshesFirstAndPassesTheFlag)
{
  VORTestProcess_var process = VORTestMake<VORTestProcess>();
  process->AddJob(kDone);
  process->AddJob(kRunning);
  DUNListValVORIWflCMMJob jobs;
  // A leftover entry: the expected size of 2 instead of 3 shows that GetJobs empties the list
  // before filling it.
  jobs.Append(nullptr);
  EXPECT_EQ(S_OK, Utils::GetJobs(process, jobs));
  EXPECT_EQ(2, jobs.Size());
  EXPECT_EQ(1, process->container->refreshCalls);
  // GetJobs gets no flag from its caller, so the value the container saw is the one GetJobs
  // supplies itself.
  EXPECT_EQ(1, process->container->lastFlag);
}

TEST(CommonUtilsJobs, GetJobsFailures)
{
  DUNListValVORIWflCMMJob jobs;
  jobs.Append(nullptr);
  // The list is emptied even when the process is null, so a caller never sees old jobs after this
  // failure.
  EXPECT_EQ(E_INVALIDARG, Utils::GetJobs(nullptr, jobs));
  EXPECT_EQ(0, jobs.Size());

  VORTestProcess_var process = VORTestMake<VORTestProcess>();
  EXPECT_EQ(E_FAIL, Utils::GetJobs(process, jobs)) << "no job container";

  process->AddJob(kRunning);
  // The error of the container comes back unchanged from all three queries, so a failed read
  // cannot be mistaken for S_FALSE, which means that no job is running.
  process->container->getJobsResult = E_UNEXPECTED;
  EXPECT_EQ(E_UNEXPECTED, Utils::GetJobs(process, jobs));
  VORIWflCMMJob_var job;
  EXPECT_EQ(E_UNEXPECTED, Utils::GetRunningJob(process, job));
  EXPECT_EQ(E_UNEXPECTED, Utils::GetRunningJobs(process, jobs));

  process->container->getJobsResult = S_OK;
  // The container now lists its jobs again and only the refresh fails. That failure is swallowed,
  // so the result may be older than the caller expects.
  process->container->refreshResult = E_FAIL;
  EXPECT_EQ(S_OK, Utils::GetJobs(process, jobs)) << "a failed refresh still gives the known jobs";
  EXPECT_EQ(1, jobs.Size());
}

struct RunningCase
{
  const char* name;
  std::vector<int> statuses;
  // Position in statuses, used to check which job GetRunningJob picks; running is the count
  // GetRunningJobs must add.
  int firstRunning;  // 1-based; 0: none
  int running;
};
void PrintTo(const RunningCase& c, std::ostream* os) { *os << c.name; }

class CommonUtilsRunningJobs : public testing::TestWithParam<RunningCase>
{
};

TEST_P(CommonUtilsRunningJobs, ARunningJobIsOneNotDone)
{
  const RunningCase& c = GetParam();
  VORTestProcess_var process = VORTestMake<VORTestProcess>();
  // Set by hand because the case without statuses never calls AddJob. It needs an empty container,
  // which gives S_FALSE, not a missing one, for which GetJobs returns E_FAIL.
  process->container = VORTestMake<VORTestJobContainer>();
  std::vector<VORTestJob_var> made;
  for (int status : c.statuses) made.push_back(process->AddJob(status));

  VORIWflCMMJob_var job;
  EXPECT_EQ(c.firstRunning ? S_OK : S_FALSE, Utils::GetRunningJob(process, job));
  if (c.firstRunning)
  {
    // Compares identity, not status, so a later running job would not pass. For {5, 1, 2}
    // firstRunning is 2, which is made[1].
    EXPECT_TRUE(job == made[static_cast<size_t>(c.firstRunning - 1)].get());
  }
  else
  {
    EXPECT_FALSE(job);
  }

  DUNListValVORIWflCMMJob jobs;
  // This job does not belong to the process. GetRunningJobs must keep it, unlike GetJobs, which
  // clears its list: {5, 1, 2} gives 1 + 2 = 3 entries.
  VORTestJob_var earlier = VORTestMake<VORTestJob>(kRunning, "");
  jobs.Append(VORIWflCMMJob_var(earlier));
  EXPECT_EQ(c.running ? S_OK : S_FALSE, Utils::GetRunningJobs(process, jobs));
  EXPECT_EQ(1 + c.running, jobs.Size()) << "running jobs are appended";
}

INSTANTIATE_TEST_SUITE_P(Table, CommonUtilsRunningJobs,
                         testing::Values(RunningCase{"none", {}, 0, 0}, RunningCase{"allDone", {5, 5}, 0, 0},
                                         RunningCase{"secondRuns", {5, 1, 2}, 2, 2},
                                         RunningCase{"anyStatusButFive", {0, 5, -1}, 1, 2}));

TEST(CommonUtilsRunningJobs, AJobWhoseStatusCannotBeReadIsNotRunning)
{
  VORTestProcess_var process = VORTestMake<VORTestProcess>();
  // The status itself would count as running, so S_FALSE shows that the failed read makes the
  // search skip the job instead of ending in an error.
  process->AddJob(kRunning)->statusResult = E_FAIL;
  VORIWflCMMJob_var job;
  EXPECT_EQ(S_FALSE, Utils::GetRunningJob(process, job));
}

// --- root component id ------------------------------------------------------------

struct RootIdCase
{
  const char* name;
  const char* model;
  HRESULT result;
  const char* id;  // "keep": unchanged
};
void PrintTo(const RootIdCase& c, std::ostream* os) { *os << c.name; }

class CommonUtilsRootComponentId : public testing::TestWithParam<RootIdCase>
{
};

TEST_P(CommonUtilsRootComponentId, ReadsTheModelDocument)
{
  const RootIdCase& c = GetParam();
  VORTestJob_var job = VORTestMake<VORTestJob>(kRunning, c.model);
  // The marker tells an untouched string from an emptied one. A matching root without the
  // attribute empties it, while a wrong root or unreadable text leaves it as it was.
  DUNUnicodeString id("keep");
  EXPECT_EQ(c.result, Utils::GetRootComponentIdFromJob(job, id));
  EXPECT_EQ(c.id, id.str());
  // Checked for the failing cases too: the document is asked for exactly once, by this name, with
  // no second try.
  EXPECT_EQ(std::vector<std::string>{"model.xml"}, job->requestedDocuments);
}

// S_FALSE is for well-formed text that has no id to give, E_FAIL for text that cannot be parsed.
// The tag name is compared with case. The entity case is refused although its markup is well
// formed, so an id is not taken from an expanded entity.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonUtilsRootComponentId,
    testing::Values(
        RootIdCase{"model", "<varko_Model rootComponentId=\"Root_1\"><x/></varko_Model>", S_OK, "Root_1"},
        RootIdCase{"declaration", "<?xml version=\"1.0\"?>\n<varko_Model rootComponentId=\"R\"/>", S_OK, "R"},
        RootIdCase{"noAttribute", "<varko_Model other=\"1\"/>", S_FALSE, ""},
        RootIdCase{"otherRoot", "<Model rootComponentId=\"R\"/>", S_FALSE, "keep"},
        RootIdCase{"caseOfTheTag", "<VARKO_MODEL rootComponentId=\"R\"/>", S_FALSE, "keep"},
        RootIdCase{"empty", "", E_FAIL, "keep"}, RootIdCase{"truncated", "<varko_Model rootComponentId=", E_FAIL, "keep"},
        RootIdCase{"notXml", "model", E_FAIL, "keep"},
        RootIdCase{"entity", "<!DOCTYPE m [<!ENTITY e \"x\">]><varko_Model rootComponentId=\"&e;\"/>", E_FAIL,
                   "keep"}));

TEST(CommonUtilsRootComponentId, NullJobAndFailingDocument)
{
  DUNUnicodeString id("keep");
  EXPECT_EQ(E_FAIL, Utils::GetRootComponentIdFromJob(nullptr, id));
  // The text is a valid model, so the error can only come from the document request, whose own
  // code is passed on.
  VORTestJob_var job = VORTestMake<VORTestJob>(kRunning, "<varko_Model rootComponentId=\"R\"/>");
  job->documentResult = kAccessDenied;
  EXPECT_EQ(kAccessDenied, Utils::GetRootComponentIdFromJob(job, id));
  EXPECT_EQ("keep", id.str());
}

// --- is an activity running --------------------------------------------------------

namespace
{
// The first literal is wrapped in a string object because two char pointers cannot be added. The
// id goes in unescaped, so it must not hold quotes, ampersands or angle brackets.
DUNUnicodeString ModelOf(const char* rootId)
{
  return DUNUnicodeString("<varko_Model rootComponentId=\"") + rootId + "\"/>";
}
}  // namespace

struct ActivityRunningCase
{
  const char* name;
  int status;
  const char* rootId;
  bool running;
};
void PrintTo(const ActivityRunningCase& c, std::ostream* os) { *os << c.name; }

class CommonUtilsActivityRunning : public testing::TestWithParam<ActivityRunningCase>
{
};

// The step S1 stands in the process step PS, which holds S1 and S2.
TEST_P(CommonUtilsActivityRunning, MatchesTheRootOfARunningJob)
{
  const ActivityRunningCase& c = GetParam();
  VORTestProcess_var process = VORTestMake<VORTestProcess>();
  // A finished job for S1 is present in each case. It must not make the negative cases true, and
  // the search must go on past it to the second job.
  process->AddJob(kDone, ModelOf("S1"));
  process->AddJob(c.status, ModelOf(c.rootId));
  VORTestContainerStep_var container = VORTestMake<VORTestContainerStep>("PS");
  VORTestStep_var s1 = VORTestMake<VORTestStep>("S1");
  VORTestStep_var s2 = VORTestMake<VORTestStep>("S2");
  container->Adopt(s1);
  container->Adopt(s2);
  EXPECT_EQ(c.running, Utils::IsActivityRunning(process, s1));
}

// S1 is compared by its own id and that of its container, so a job rooted at S2 does not count.
// Case is ignored here, unlike in FindFlowItemById, and an empty root matches nothing.
INSTANTIATE_TEST_SUITE_P(Table, CommonUtilsActivityRunning,
                         testing::Values(ActivityRunningCase{"itself", kRunning, "S1", true},
                                         ActivityRunningCase{"itsContainer", kRunning, "PS", true},
                                         ActivityRunningCase{"caseIgnored", kRunning, "ps", true},
                                         ActivityRunningCase{"aSibling", kRunning, "S2", false},
                                         ActivityRunningCase{"anotherRoot", kRunning, "X", false},
                                         ActivityRunningCase{"emptyRoot", kRunning, "", false},
                                         ActivityRunningCase{"finished", kDone, "S1", false}));

// Seen from the container, the related ids also include its children, so a job rooted at S2 makes
// PS running as well. A null argument gives false, not an error.
TEST(CommonUtilsActivityRunning, ContainersMatchTheRootsOfTheirChildren)
{
  VORTestProcess_var process = VORTestMake<VORTestProcess>();
  process->AddJob(kRunning, ModelOf("S2"));
  VORTestContainerStep_var container = VORTestMake<VORTestContainerStep>("PS");
  VORTestStep_var s2 = VORTestMake<VORTestStep>("S2");
  container->Adopt(s2);
  EXPECT_TRUE(Utils::IsActivityRunning(process, container));
  EXPECT_FALSE(Utils::IsActivityRunning(process, nullptr));
  EXPECT_FALSE(Utils::IsActivityRunning(nullptr, container));
}
