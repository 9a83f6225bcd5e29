/*
 * Gathers the helpers that the workflow model shares for tracing, ids, number texts, navigation,
 * jobs, process locks and extensions. Navigation climbs from an object to its activity and on to
 * the process, and the lock check builds on that: it finds the process, reads its lock state and,
 * if needed, looks at the jobs and asks the user. The factory and the web handler live in one
 * process-wide state behind a mutex. GetFactory only reads that state, so GetFactoryCreate has to
 * succeed once before the extension helpers and CopyObject can work. New extension configurations
 * are filled with copies that travel from object to object through XML.
 */
#include "VORWflCMMCommonUtils.h"

#include "DUNEnv.h"
#include "DUNLocale.h"
#include "DUNMetaClass.h"
#include "DUNNumber.h"
#include "DUNSettings.h"
#include "DUNToken.h"
#include "DUNUuid.h"
#include "DUNXMLService.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMJobContainer.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMReferenceModel.h"
#include "VORIWflCMMStep.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMActivityChangeEvent.h"
#include "VORWflCMMAggregateVariableChangeEvent.h"
#include "VORWflCMMArrayVariableChangeEvent.h"
#include "VORWflCMMContentReferenceChangeEvent.h"
#include "VORWflCMMDigestEvent.h"
#include "VORWflCMMExtensionConfigChangeEvent.h"
#include "VORWflCMMPresentationCopy.h"
#include "VORWflCMMFlowItemChangeEvent.h"
#include "VORWflCMMFlowItemContainerChangeEvent.h"
#include "VORWflCMMGatewayChangeEvent.h"
#include "VORWflCMMParameterChangeEvent.h"
#include "VORWflCMMPropertyChangeEvent.h"
#include "VORWflCMMPropertySetChangeEvent.h"
#include "VORWflCMMScalarVariableChangeEvent.h"
#include "VORWflCMMStepChangeEvent.h"
#include "VORWflCMMValueChangeEvent.h"
#include "VORWflCMMVariableChangeEvent.h"
#include "VORWflCMMWorkflowChangeEvent.h"
#include "VORWflCMMOwnerStep.h"
#include "VORWflCMMWorkflow.h"

#include <atomic>
#include <cmath>

#include "DUNIdentitySet.h"
#include <mutex>
#include <new>
#include <string_view>

namespace
{
// Lock states and answers fixed by the host side.
constexpr int kLockGoOn = 1;
// In this state CheckProcessLock looks at the jobs again on each edit, until the user accepts or
// no job runs any more.
constexpr int kLockJobRunning = 2;
constexpr int kLockJobFinished = 3;
// Set once the user has agreed to a reload. From then on CheckProcessLock answers E_ABORT without
// another question.
constexpr int kLockAwaitingReload = 4;
// A positive HRESULT, so a test of the sign cannot tell yes from other successful answers; the
// callers compare for equality.
constexpr HRESULT kAnswerYes = 3;
constexpr int kJobStatusDone = 5;

constexpr const char* kPlatform = "win_b64";

// The environment variable as an integer; undefined or unreadable: 0.
int ReadEnvInt(const char* name)
{
  const char* text = DUNGetEnv(name);
  int value = 0;
  if (!text || !DUNReadInt(std::string_view(text), "%d", &value)) return 0;
  return value;
}

bool IsEnvDefined(const char* name) { return DUNGetEnv(name) != nullptr; }

// Both outputs are built together, so that VORWflCMMTrace can choose between them on each call
// without building anything again.
struct Traces
{
  explicit Traces(bool on) : active("VORWflCMMTrace", "ORVANTA Tessel CMM Trace", on ? 1 : 0, "STDOUT", 1024) {}
  DUNTrace active;
  DUNTrace silent;
};

// What the first trace call decided; lets inactive calls skip the
// environment read for good.
enum TraceState : int
{
  kTraceNotBuilt = 0,
  kTraceNeverActive = 1,
  kTraceMayBeActive = 2
};
// Stored while the traces are built and read without a lock by IsTraceActive and TraceCall. The
// release store and the acquire loads make the finished decision visible to other threads.
std::atomic<int> g_traceState{kTraceNotBuilt};

struct ProcessState
{
  // Guards `factory` and `webHandler`. It is not recursive, so no foreign code may run while it is
  // held if that code could come back to these helpers. `nextTestId` is atomic and does without
  // it.
  std::mutex lock;
  VORIWflCMMFactory_var factory;
  VORIWflCMMExtensionHandler_var webHandler;
  std::atomic<int> nextTestId{1};
};

// Never destroyed: the kept objects must outlive every static of the host.
ProcessState& State()
{
  static ProcessState* const state = new ProcessState;
  return *state;
}

DUNUnicodeString LocalDecimalChar()
{
  DUNUnicodeString c;
  DUNSysGetLocalDecimalChar(c);
  return c;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

DUNBaseUnknown_var ParentOfWorkflow(VORIWflCMMWorkflow* workflow)
{
  DUNBaseUnknown_var parent;
  // A failed call gives null whatever it may have put into `parent`; a null workflow also gives
  // null, through the empty `parent` below.
  if (workflow && workflow->GetParentOfWorkflow(parent) < 0) return nullptr;
  return parent;
}

// What an owner walk asks each object for, in this order: an activity ends
// the walk, a flow item or workflow leads to the activity that owns the
// workflow, and the owned kinds lead to their parent. Property sets, limits
// and expressions lie between a step and the values below it, so an edit
// down there still finds its activity. A lock check asks its first object
// whether it is a process or a workflow before anything else. Tables, so that
// the platform remembers per class which entry answers and an object is asked
// once per step instead of once per kind: every edit walks this chain.
enum OwnerFace
{
  kFaceProcess,
  kFaceWorkflowFirst,  // a workflow met by a lock check first
  kFaceActivity,
  kFaceFlowItem,
  kFaceWorkflow,
  kFaceParameter,
  kFaceProperty,
  kFaceExtensionConfig,
  kFaceVariable,
  kFaceValue,
  kFacePropertySet,
  kFaceLimit,
  kFaceExpression,
  kFaceEnd
};
// Position in this table is the meaning of an answer: entry i belongs to enumerator i of
// OwnerFace, so a new kind goes into both at the same place. The assertion below compares the
// counts only and would not notice two swapped entries. The workflow stands here twice, because a
// lock check must recognise it before the activity, while the owner walk asks for it after the
// flow item.
const DUNIID* const kLockFaces[] = {
    &IID_VORIWflCMMProcess,   &IID_VORIWflCMMWorkflow,  &IID_VORIWflCMMActivity,        &IID_VORIWflCMMFlowItem,
    &IID_VORIWflCMMWorkflow,  &IID_VORIWflCMMParameter, &IID_VORIWflCMMProperty,        &IID_VORIWflCMMExtensionConfig,
    &IID_VORIWflCMMVariable,  &IID_VORIWflCMMValue,     &IID_VORIWflCMMPropertySet,     &IID_VORIWflCMMLimit,
    &IID_VORIWflCMMExpression,
};
static_assert(sizeof(kLockFaces) / sizeof(kLockFaces[0]) == kFaceEnd);
// The owner walk proper: the same entries from the activity on.
const DUNIID* const* const kOwnerFaces = kLockFaces + kFaceActivity;
// The walk starts at kFaceActivity, which is 2, and kFaceEnd is 13, so 11 entries remain. Answers
// counted from kOwnerFaces must have 2 added before they are compared with the enumerators.
constexpr int kOwnerFaceCount = kFaceEnd - kFaceActivity;

// Takes over the reference that came with `face` and releases it after the call. `face` must have
// been queried as exactly I, since a cast from void* checks nothing.
template <class I>
HRESULT ParentThrough(void* face, DUNBaseUnknown_var& parent)
{
  return DUNVar<I>::Adopt(static_cast<I*>(face))->GetParent(parent);
}

// One step of the owner walk, for the answer `face` of entry `index` (an
// owner walk entry, or -1 for none): S_OK with `activity` when the walk ends
// there, S_FALSE with `parent` when it goes on, E_FAIL when it ends without.
HRESULT OwnerStep(int index, void* face, VORIWflCMMActivity_var& activity, DUNBaseUnknown_var& parent)
{
  HRESULT hr = S_OK;
  switch (index)
  {
    case kFaceActivity:
      activity = VORIWflCMMActivity_var::Adopt(static_cast<VORIWflCMMActivity*>(face));
      return S_OK;
    case kFaceFlowItem:
    {
      // Any flow item, a step or a gateway, belongs to the activity that
      // owns its workflow.
      auto item = VORIWflCMMFlowItem_var::Adopt(static_cast<VORIWflCMMFlowItem*>(face));
      VORIWflCMMWorkflow_var workflow;
      if (item->GetWorkflow(workflow) < 0) return E_FAIL;
      // The assignment asks the parent for the activity interface, so a workflow that hangs
      // directly below a process leaves `activity` null and the walk ends with E_FAIL.
      activity = ParentOfWorkflow(workflow);
      return activity ? S_OK : E_FAIL;
    }
    case kFaceWorkflow:
    {
      auto workflow = VORIWflCMMWorkflow_var::Adopt(static_cast<VORIWflCMMWorkflow*>(face));
      activity = ParentOfWorkflow(workflow);
      return activity ? S_OK : E_FAIL;
    }
    case kFaceParameter:
      hr = ParentThrough<VORIWflCMMParameter>(face, parent);
      break;
    case kFaceProperty:
      hr = ParentThrough<VORIWflCMMProperty>(face, parent);
      break;
    case kFaceExtensionConfig:
      hr = ParentThrough<VORIWflCMMExtensionConfig>(face, parent);
      break;
    case kFaceVariable:
      hr = ParentThrough<VORIWflCMMVariable>(face, parent);
      break;
    case kFaceValue:
      hr = ParentThrough<VORIWflCMMValue>(face, parent);
      break;
    case kFacePropertySet:
      hr = ParentThrough<VORIWflCMMPropertySet>(face, parent);
      break;
    case kFaceLimit:
      hr = ParentThrough<VORIWflCMMLimit>(face, parent);
      break;
    case kFaceExpression:
      hr = ParentThrough<VORIWflCMMExpression>(face, parent);
      break;
    default:
      return E_FAIL;
  }
  // A parent that cannot be read and a parent that is not there both end the walk. S_FALSE is the
  // one answer on which ActivityWalk goes on.
  return (hr < 0 || !parent) ? E_FAIL : S_FALSE;
}

using LockKind = VORWflCMMOwnerStep::LockKind;

// The parent of a workflow held by a flow item (unheld, possibly null): read
// directly from a workflow of this library, else asked as GetWorkflow and
// GetParentOfWorkflow would.
DUNBaseUnknown_var ParentOfHeldWorkflow(DUNBaseUnknown* workflow)
{
  if (!workflow) return nullptr;
  LockKind kind = LockKind::Ask;
  const VORWflCMMOwnerStep* step = VORWflCMMOwnerStep::Of(workflow, kind);
  // The step hands out a bare pointer, so it is wrapped here to hold the parent for the caller.
  if (kind == LockKind::Workflow) return DUNBaseUnknown_var(step->PeekObjectAbove());
  VORIWflCMMWorkflow_var asked = DUNBaseUnknown_var(workflow);
  return ParentOfWorkflow(asked);
}

// The activity owning a workflow, `parent` being its parent.
HRESULT ActivityAsParent(const DUNBaseUnknown_var& parent, VORIWflCMMActivity_var& activity)
{
  if (parent) activity = parent;
  return activity ? S_OK : E_FAIL;
}

// An object whose identity and step a caller has looked up already.
struct KnownStep
{
  // Null means that nothing was looked up; ActivityWalk then finds the identity and the step
  // itself and ignores the other two fields.
  DUNBaseUnknown* identity = nullptr;
  const VORWflCMMOwnerStep* step = nullptr;
  LockKind kind = LockKind::Ask;
};

// The walk from `object`; when `index` is not kFaceEnd, the object has
// answered entry `index` of the walk with `face` already.
HRESULT ActivityWalk(DUNBaseUnknown* object, VORIWflCMMActivity_var& activity, int index = kFaceEnd,
                     void* face = nullptr, KnownStep known = {})
{
  // Owner chains are followed to their top; only an object met before ends
  // the walk early. Steps read by the classes themselves run no other code,
  // so the objects they pass need not be held, and what they pass is an
  // identity already.
  DUNIdentitySet passed;
  DUNBaseUnknown* current = object;
  bool isIdentity = false;
  DUNBaseUnknown_var held;
  // Each round deals with one object and either returns or moves `current` up. Take a value below
  // a parameter below a step: the first two rounds only climb, and the third goes from the step
  // through its workflow to the activity and returns. A chain that runs out of parents ends in
  // E_FAIL.
  while (current)
  {
    // One object can be reached through different interface pointers, so the set compares
    // identities. Asking GetImpl is skipped where the pointer is known to be one already.
    DUNBaseUnknown* identity = known.identity ? known.identity : isIdentity ? current : current->GetImpl(0);
    // An object met a second time means the parents form a ring. Without this stop the loop would
    // never end.
    if (!passed.Insert(identity)) break;
    if (index == kFaceEnd)
    {
      LockKind kind = known.kind;
      const VORWflCMMOwnerStep* step = known.identity ? known.step : VORWflCMMOwnerStep::Of(identity, kind);
      // What the caller looked up holds for the first object only; left in place, it would be used
      // for the parent in the next round too.
      known = {};
      switch (kind)
      {
        case LockKind::Owned:
          // This branch climbs without running object code and therefore leaves `held` alone. It
          // goes straight to the next round, past the query and OwnerStep.
          current = step->PeekObjectAbove();
          if (!current) return E_FAIL;
          isIdentity = true;
          continue;
        case LockKind::FlowItem:
        {
          // Any flow item, a step or a gateway, belongs to the activity that
          // owns its workflow.
          DUNBaseUnknown* workflow = nullptr;
          step->PeekWorkflow(workflow);
          return ActivityAsParent(ParentOfHeldWorkflow(workflow), activity);
        }
        case LockKind::Workflow:
          return ActivityAsParent(DUNBaseUnknown_var(step->PeekObjectAbove()), activity);
        case LockKind::Ask:
          break;
      }
      // The object's own code runs now: keep it alive through the call.
      if (held.get() != current) held = current;
      const int found = DUNQueryFirstOf(current, kOwnerFaces, kOwnerFaceCount, &face);
      // The query counts from the activity entry. A flow item answers with 1, and adding
      // kFaceActivity gives 3, which is kFaceFlowItem. No answer becomes -1, which OwnerStep turns
      // into E_FAIL.
      index = found < 0 ? -1 : found + kFaceActivity;
    }
    DUNBaseUnknown_var parent;
    const HRESULT hr = OwnerStep(index, face, activity, parent);
    if (hr != S_FALSE) return hr;
    // `current` is a bare pointer, so the parent returned by the object's own code must stay held
    // for the next round.
    held = std::move(parent);
    current = held.get();
    // The new pointer may be an interface rather than an identity, and `index` and `face` belonged
    // to the object just left, whose reference OwnerStep has used up. Resetting them makes the
    // next round ask afresh.
    isIdentity = false;
    index = kFaceEnd;
    face = nullptr;
  }
  return E_FAIL;
}

HRESULT ActivityOf(DUNBaseUnknown* object, VORIWflCMMActivity_var& activity)
{
  return ActivityWalk(object, activity);
}

HRESULT OwnerOfVariable(VORIWflCMMVariable* variable, DUNBaseUnknown_var& owner)
{
  if (!variable) return E_UNEXPECTED;
  DUNIdentitySet passed;
  VORIWflCMMVariable_var current = variable;
  // Climbs through enclosing variables until a parameter or property is met. For an element of an
  // array that is itself a member of a parameter's aggregate, that takes one round for each level.
  // A ring of parents ends the loop with E_FAIL.
  while (passed.Insert(current->GetImpl(0)))
  {
    DUNBaseUnknown_var parent;
    HRESULT hr = current->GetParent(parent);
    if (hr < 0) return hr;
    if (!parent) return E_UNEXPECTED;
    if (VORIWflCMMParameter_var(parent) || VORIWflCMMProperty_var(parent))
    {
      owner = parent;
      return S_OK;
    }
    // A parent that is neither an owner nor another variable becomes null in this conversion, and
    // the search fails.
    current = parent;
    if (!current) return E_FAIL;
  }
  return E_FAIL;
}

void AppendId(DUNBaseUnknown* object, DUNListValDUNUnicodeString& ids)
{
  // Objects without the id interface, with an unreadable id or with an empty one add nothing, so
  // the list holds usable ids only.
  VORIWflCMMObject_var identified = object;
  if (!identified) return;
  DUNUnicodeString id;
  if (identified->GetId(id) >= 0 && !id.IsEmpty()) ids.Append(id);
}

bool IsRunning(VORIWflCMMJob* job)
{
  // Preset to done, and each status other than done counts as running. A null job or one whose
  // status cannot be read counts as not running.
  int status = kJobStatusDone;
  return job && job->GetStatus(status) >= 0 && status != kJobStatusDone;
}

HRESULT ParseText(const DUNUnicodeString& text, DUNIDOMDocument_var& document)
{
  document = nullptr;
  DUNIXMLSAX2Factory_var sources;
  DUNIXMLDOMDocumentBuilder_var builder;
  if (CreateDUNIXMLSAX2Factory(sources) < 0 || !sources) return E_FAIL;
  if (CreateDUNIXMLDOMDocumentBuilder(builder) < 0 || !builder) return E_FAIL;
  DUNISAXInputSource_var source;
  if (sources->CreateInputSourceFromBuffer(text, "", source) < 0 || !source) return E_FAIL;
  DUNListValDUNUnicodeString names;
  DUNListValDUNUnicodeString values;
  // The two lists belong together by position: the name of a parser setting here and its value in
  // the other. This pair switches validation off, so the text only has to be readable as XML.
  names.Append("DUNDoValidation");
  values.Append("false");
  if (builder->Parse(source, document, names, values, nullptr, nullptr) < 0 || !document) return E_FAIL;
  return S_OK;
}

HRESULT NewDetachedElement(DUNIDOMDocument_var& document, DUNIDOMElement_var& element)
{
  DUNIXMLDOMDocumentBuilder_var builder;
  if (CreateDUNIXMLDOMDocumentBuilder(builder) < 0 || !builder) return E_FAIL;
  if (builder->NewDocument(document) < 0 || !document) return E_FAIL;
  // The element is created by the document but not inserted into it. Callers get both, so that the
  // document stays held while the element is in use.
  if (document->CreateElement("DUMMY", element) < 0 || !element) return E_FAIL;
  return S_OK;
}

void LaunchRefreshCommand()
{
  // Creating the command runs it; nothing is kept.
  DUNBaseUnknown_var command =
      DUNBaseUnknown_var::Adopt(DUNCreateExternalObject("VORWflRefreshSessionCmd", nullptr, "VORWflUICmds", nullptr));
}

// Refuses while a job runs unless the user accepts; state 3 once no job runs.
HRESULT AskWhileJobRuns(VORIWflCMMProcess* process, bool& jobFinished)
{
  jobFinished = false;
  VORIWflCMMJob_var job;
  HRESULT hr = VORWflCMMCommonUtils::GetRunningJob(process, job);
  // Jobs that could not be listed are no proof that none runs, so the lock state stays and the
  // answer is S_FALSE instead of a refusal.
  if (hr < 0) return S_FALSE;
  if (!job)
  {
    // Recorded before returning, so that later edits go straight to the reload question;
    // `jobFinished` lets CheckProcessLock ask that question within the present call as well.
    process->SetLockState(kLockJobFinished);
    jobFinished = true;
    return S_OK;
  }
  VORIWflUICommonServices_var ui = VORWflCMMCommonUtils::GetUICommonServices();
  if (!ui) return S_FALSE;
  const HRESULT answer = ui->AskQuestion(
      "Any further changes to this Process cannot be saved because a Job is currently running.\n"
      "Do you want to continue anyway?",
      "Process Locked", "", DUNListValDUNUnicodeString());
  // The lock state is not changed on a refusal, so the next edit asks again. Accepting stores
  // kLockGoOn, and later edits then pass without a question.
  if (answer != kAnswerYes) return E_ABORT;
  process->SetLockState(kLockGoOn);
  return S_OK;
}

HRESULT AskAfterJobFinished(VORIWflCMMProcess* process)
{
  VORIWflUICommonServices_var ui = VORWflCMMCommonUtils::GetUICommonServices();
  if (!ui) return S_FALSE;
  const HRESULT answer = ui->AskQuestion(
      "A Job associated with this Process has completed since it was loaded. The Process must be reloaded "
      "before any further changes can be saved.\nWould you like to reload the Process now?",
      "Process Out-of-Date", "", DUNListValDUNUnicodeString());
  if (answer == kAnswerYes)
  {
    // The state must be set before the command is launched, because creating the command already
    // runs it, and a lock check made meanwhile has to find the process awaiting its reload. The
    // answer is E_ABORT although the user said yes: the edit at hand must not go into a process
    // that is about to be replaced.
    process->SetLockState(kLockAwaitingReload);
    LaunchRefreshCommand();
    return E_ABORT;
  }
  // Any answer but yes lets this edit and later ones go on without asking again.
  process->SetLockState(kLockGoOn);
  return S_OK;
}

// The process above a workflow of this library, as
// VORWflCMMCommonUtils::GetProcess(VORIWflCMMWorkflow*) finds it.
HRESULT ProcessOfOwnWorkflow(const VORWflCMMOwnerStep* step, VORIWflCMMProcess_var& process)
{
  DUNBaseUnknown_var parent(step->PeekObjectAbove());
  // The cast relies on the caller having checked for LockKind::Workflow. A logical workflow sits
  // directly below its process; a physical one sits below an activity, whose surrounding workflow
  // then leads to the process.
  switch (static_cast<const VORWflCMMWorkflow*>(step)->PeekDomain())
  {
    case VORIWflCMMWorkflow::DomainLogical:
      // A parent that is no process leaves the result null although S_OK is returned, so callers
      // test the pointer as well as the code.
      process = parent;
      return S_OK;
    case VORIWflCMMWorkflow::DomainPhysical:
    {
      VORIWflCMMActivity_var activity;
      if (ActivityAsParent(parent, activity) < 0) return E_FAIL;
      return VORWflCMMCommonUtils::GetProcess(activity.get(), process);
    }
    default:
      return E_FAIL;
  }
}

VORIWflCMMProcess_var ProcessOf(DUNBaseUnknown* object)
{
  VORIWflCMMProcess_var process;
  VORIWflCMMActivity_var activity;
  KnownStep known;
  // The caller guarantees a non-null object. Identity and step are looked up once here and handed
  // on to ActivityWalk, which would otherwise repeat both for its first object.
  known.identity = object->GetImpl(0);
  known.step = VORWflCMMOwnerStep::Of(known.identity, known.kind);
  const VORWflCMMOwnerStep* step = known.step;
  const LockKind kind = known.kind;
  // The library's owned kinds and flow items are neither processes nor
  // workflows, and its workflows no processes.
  if (kind == LockKind::Workflow)
  {
    if (ProcessOfOwnWorkflow(step, process) < 0) return nullptr;
    return process;
  }
  // A flow item or an owned object can only reach the process by way of its activity, so the
  // questions for process and workflow are spared.
  if (kind != LockKind::Ask)
  {
    if (ActivityWalk(object, activity, kFaceEnd, nullptr, known) < 0 || !activity) return nullptr;
    if (VORWflCMMCommonUtils::GetProcess(activity.get(), process) < 0) return nullptr;
    return process;
  }
  void* face = nullptr;
  // The object itself, a process or a workflow, and else the first step of
  // the walk to its activity, in one question.
  const int index = DUNQueryFirstOf(object, kLockFaces, kFaceEnd, &face);
  if (index == kFaceProcess) return VORIWflCMMProcess_var::Adopt(static_cast<VORIWflCMMProcess*>(face));
  if (index == kFaceWorkflowFirst)
  {
    auto workflow = VORIWflCMMWorkflow_var::Adopt(static_cast<VORIWflCMMWorkflow*>(face));
    if (VORWflCMMCommonUtils::GetProcess(workflow.get(), process) < 0) return nullptr;
    return process;
  }
  // `index` and `face` carry the answer just obtained into the walk, so the first object is not
  // asked twice. If it answered to none of the entries, the negative index ends the walk with
  // E_FAIL and the result is null.
  if (ActivityWalk(object, activity, index, face) < 0 || !activity) return nullptr;
  if (VORWflCMMCommonUtils::GetProcess(activity.get(), process) < 0) return nullptr;
  return process;
}
}  // namespace

// ---- trace ---------------------------------------------------------------------

DUNTrace& VORWflCMMCommonUtils::VORWflCMMTrace()
{
  // Read on each call, so the level can move between the two outputs while the program runs. The
  // traces are built once, with the level of the first call: if that was 0, the active one starts
  // switched off.
  const int level = ReadEnvInt("VORWFLCMMACTIVATEDEBUG");
  // Leaked on purpose: lines may still be written from static destructors.
  static Traces* const traces = [level] {
    auto* built = new Traces(level > 0);
    g_traceState.store(built->active.IsActive() ? kTraceMayBeActive : kTraceNeverActive, std::memory_order_release);
    return built;
  }();
  return level >= 1 ? traces->active : traces->silent;
}

bool VORWflCMMCommonUtils::IsTraceActive()
{
  // Only the settled negative answer is short. While nothing is built yet, the call goes on and
  // thereby builds the traces, which settles the state.
  if (g_traceState.load(std::memory_order_acquire) == kTraceNeverActive) return false;
  return VORWflCMMTrace().IsActive();
}

void VORWflCMMCommonUtils::TraceCall(const char* qualifiedName)
{
  if (!qualifiedName || g_traceState.load(std::memory_order_acquire) == kTraceNeverActive) return;
  DUNTrace& trace = VORWflCMMTrace();
  if (trace.IsActive()) trace.TraPutLN(qualifiedName);
}

// ---- identifiers -----------------------------------------------------------------

DUNUnicodeString VORWflCMMCommonUtils::GenUniqueIdentifier(const DUNUnicodeString& prefix)
{
  DUNUnicodeString id(prefix);
  if (IsEnvDefined("VORWFL_ODT_ID"))
  {
    DUNUnicodeString number;
    // With this variable defined, ids are predictable: the prefix "p" gives "p1", then "p2". The
    // counter is shared by all prefixes and starts at 1 in each run of the program.
    number.BuildFromNum(State().nextTestId.fetch_add(1), "%d");
    id.Append(number);
    return id;
  }
  // Holds the 36 characters of a UUID's text form and the closing zero. The dashes become
  // underscores before the text is appended to the prefix.
  char text[37] = {};
  DUNUuid().UUID_to_chaine(text, static_cast<int>(sizeof(text)));
  for (char& c : text)
    if (c == '-') c = '_';
  id.Append(text);
  return id;
}

// ---- numbers ---------------------------------------------------------------------

bool VORWflCMMCommonUtils::CheckNumeric(const DUNUnicodeString& text, bool& isInteger)
{
  // The text is read once from left to right: an optional minus, digits, an optional fraction, an
  // optional exponent. "-12" is an integer; "5.", ".5" and "1e3" are numbers but not integers;
  // "+5", "-" and text with blanks are turned down. `isInteger` becomes true only when the text
  // ends right after the first run of digits.
  isInteger = false;
  const std::string_view s = text.view();
  const size_t n = s.size();
  if (n == 0) return false;
  size_t i = 0;
  if (s[0] == '-')
  {
    if (n == 1) return false;
    i = 1;
  }
  size_t digitsBefore = 0;
  size_t leadingZeros = 0;
  // `leadingZeros` grows only as long as each digit so far was a zero. "100" gives 0 and "05"
  // gives 1, which both pass, while "007" gives 2 and is turned down, as is "00.5".
  for (; i < n && IsAsciiDigit(s[i]); ++i, ++digitsBefore)
    if (leadingZeros == digitsBefore && s[i] == '0') ++leadingZeros;
  if (leadingZeros >= 2) return false;
  // At least one digit has been read here, since an empty text and a lone minus were turned down
  // above.
  if (i == n)
  {
    isInteger = true;
    return true;
  }
  if (s[i] == '.')
  {
    ++i;
    size_t digitsAfter = 0;
    for (; i < n && IsAsciiDigit(s[i]); ++i) ++digitsAfter;
    // A point needs a digit on one side at least, so "." and "-." fail, and so does ".e5".
    if (digitsBefore == 0 && digitsAfter == 0) return false;
    if (i == n) return true;
  }
  // An exponent, also after a fraction; it needs no digits before it.
  if (s[i] != 'e' && s[i] != 'E') return false;
  // Each step forward is followed by a test for the end, so "1e" and "1e+" are turned down before
  // a character beyond the text is read.
  if (++i == n) return false;
  if (s[i] == '+' || s[i] == '-')
    if (++i == n) return false;
  for (; i < n; ++i)
    if (!IsAsciiDigit(s[i])) return false;
  return true;
}

bool VORWflCMMCommonUtils::CheckNumeric(const DUNUnicodeString& text)
{
  bool isInteger = false;
  return CheckNumeric(text, isInteger);
}

bool VORWflCMMCommonUtils::CheckNumericWithLocale(const DUNUnicodeString& text)
{
  // The form with a point is accepted in any locale. Only if that fails is the local separator
  // tried: with a comma, "3,14" is checked as "3.14", while "1,2,3" becomes "1.2.3" and fails.
  if (CheckNumeric(text)) return true;
  const DUNUnicodeString sep = LocalDecimalChar();
  if (sep.IsEmpty() || sep == "." || text.SearchSubString(sep) < 0) return false;
  DUNUnicodeString fixed(text);
  fixed.ReplaceAll(sep, ".");
  return CheckNumeric(fixed);
}

bool VORWflCMMCommonUtils::CheckForIntegerRange(const DUNUnicodeString& text, bool nonNegative)
{
  // Tests the size of the value and not whether it is whole, so "12.5" passes. The magnitude is
  // rounded up before the comparison: 2147483647.5 becomes 2147483648 and fails. The limit applies
  // to both signs, so -2147483648 fails too.
  double value = 0.0;
  if (!text.ConvertToNum(value, "%le")) return false;
  // NaN fails the comparison and so the check.
  if (!(std::ceil(std::fabs(value)) <= 2147483647.0)) return false;
  return !nonNegative || value >= 0.0;
}

HRESULT VORWflCMMCommonUtils::ConvertToDisplayNumber(const DUNUnicodeString& internal, DUNUnicodeString& display)
{
  DUNUnicodeString result(internal);
  const DUNUnicodeString sep = LocalDecimalChar();
  // Text that is not a number comes back unchanged, and so does everything when the local
  // separator is the point or cannot be had.
  if (!sep.IsEmpty() && !(sep == ".") && CheckNumericWithLocale(result))
  {
    result.ReplaceAll(".", sep);
    // With a comma as separator, ".5" first becomes ",5", and the separator in front then gets its
    // zero: "0,5".
    if (result.SearchSubString(sep) == 0) result = "0" + result;
  }
  display = std::move(result);
  return S_OK;
}

HRESULT VORWflCMMCommonUtils::ConvertToInternalNumber(const DUNUnicodeString& display, DUNUnicodeString& internal)
{
  DUNUnicodeString result(display);
  const DUNUnicodeString sep = LocalDecimalChar();
  if (!sep.IsEmpty() && !(sep == ".") && CheckNumericWithLocale(result))
  {
    // For "3,14" the separator is found at 1, and "3", a point and "14" are joined to "3.14". A
    // number already written with a point has no separator to find and stays as it is.
    const int pos = result.SearchSubString(sep);
    if (pos >= 1)
    {
      // The separator is a string and may be longer than one character, so its own length decides
      // where the rest begins.
      const int sepLength = sep.GetLengthInChar();
      result = result.SubString(0, pos) + "." + result.SubString(pos + sepLength, result.GetLengthInChar());
    }
  }
  internal = std::move(result);
  return S_OK;
}

HRESULT VORWflCMMCommonUtils::ConvertArrayDimensionStringToInt(const DUNUnicodeString& text, DUNRawCollint& sizes)
{
  sizes.RemoveAll();
  DUNUnicodeString bare(text);
  // Brackets and blanks go first, so that "[2, 3]" becomes "2,3" and gives the sizes 2 and 3.
  bare.ReplaceAll("[", "");
  bare.ReplaceAll("]", "");
  bare.ReplaceAll(" ", "");
  DUNListValDUNUnicodeString tokens;
  TokenizeString(bare, ",", tokens);
  for (const DUNUnicodeString& token : tokens)
  {
    int size = 0;
    // A token that is no number is left out without an error. The call fails only if no size at
    // all remains.
    if (token.ConvertToNum(size, "%d")) sizes.Append(size);
  }
  return sizes.IsEmpty() ? E_FAIL : S_OK;
}

HRESULT VORWflCMMCommonUtils::TokenizeString(const DUNUnicodeString& text, const DUNUnicodeString& separators,
                                             DUNListValDUNUnicodeString& tokens)
{
  tokens.RemoveAll();
  // No separators given means the walker's default set, not an unsplit text.
  DUNToken walker(text, separators.IsEmpty() ? DUNToken::DefaultSeparators() : separators);
  for (DUNUnicodeString token = walker.NextToken(); !token.IsEmpty(); token = walker.NextToken())
  {
    token.Strip(3);
    if (token.IsEmpty()) break;
    tokens.Append(token);
  }
  return tokens.IsEmpty() ? E_FAIL : S_OK;
}

bool VORWflCMMCommonUtils::IsUrl(const DUNUnicodeString& text)
{
  // Judges the form only: a letter, then letters, digits, plus, minus or points up to the first
  // colon, and a slash somewhere after it. So "C:/temp" passes, while "mailto:x" does not, for
  // want of a slash.
  const std::string_view s = text.view();
  const size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!IsAsciiLetter(s[0])) return false;
  for (size_t i = 1; i < colon; ++i)
  {
    const char c = s[i];
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return s.find('/', colon + 1) != std::string_view::npos;
}

// ---- process lock ------------------------------------------------------------------

HRESULT VORWflCMMCommonUtils::CheckProcessLock(DUNBaseUnknown* object)
{
  // S_OK means the edit may go on and E_ABORT that it must not. S_FALSE says that no decision was
  // reached, for instance because the object has no process above it, its state cannot be read or
  // there is no user interface to ask through.
  if (!object) return S_FALSE;
  VORIWflCMMProcess_var process = ProcessOf(object);
  if (!process) return S_FALSE;
  int state = 0;
  if (process->GetLockState(state) < 0) return S_FALSE;
  switch (state)
  {
    case kLockAwaitingReload:
      return E_ABORT;
    case kLockJobRunning:
    {
      bool jobFinished = false;
      const HRESULT hr = AskWhileJobRuns(process, jobFinished);
      // When the last job has ended since the state was set, the question about the running job
      // would be pointless, so the reload question follows at once.
      if (!jobFinished) return hr;
      return AskAfterJobFinished(process);
    }
    case kLockJobFinished:
      return AskAfterJobFinished(process);
    default:
      return S_OK;
  }
}

// ---- navigation --------------------------------------------------------------------

HRESULT VORWflCMMCommonUtils::GetActivity(DUNBaseUnknown* object, VORIWflCMMActivity_var& activity)
{
  // Cleared first and filled only at the end, so a failure leaves null and never a half-finished
  // result.
  activity = nullptr;
  if (!object) return E_INVALIDARG;
  VORIWflCMMActivity_var found;
  if (ActivityOf(object, found) < 0 || !found) return E_FAIL;
  activity = found;
  return S_OK;
}

HRESULT VORWflCMMCommonUtils::GetProcess(VORIWflCMMActivity* activity, VORIWflCMMProcess_var& process)
{
  process = nullptr;
  if (!activity) return E_INVALIDARG;
  // A flow item of this library's bases reads its workflow itself.
  DUNBaseUnknown* held = nullptr;
  // `held` is a borrowed pointer to the workflow the activity lies in. A process comes out only if
  // it is the direct parent of that workflow.
  if (const VORWflCMMOwnerStep* step = VORWflCMMOwnerStep::Of(activity->GetImpl(0)); step && step->PeekWorkflow(held))
  {
    process = ParentOfHeldWorkflow(held);
    return process ? S_OK : E_FAIL;
  }
  // The activity is asked as a flow item on purpose: the item's GetWorkflow leads to the workflow
  // around it, whereas GetExtensionConfig uses the activity's own GetWorkflow to go down into the
  // one it owns.
  VORIWflCMMFlowItem_var item = activity;
  if (!item) return E_INVALIDARG;
  VORIWflCMMWorkflow_var workflow;
  const HRESULT hr = item->GetWorkflow(workflow);
  if (hr < 0) return hr;
  if (!workflow) return E_FAIL;
  process = ParentOfWorkflow(workflow);
  return process ? S_OK : E_FAIL;
}

HRESULT VORWflCMMCommonUtils::GetProcess(VORIWflCMMWorkflow* workflow, VORIWflCMMProcess_var& process)
{
  process = nullptr;
  if (!workflow) return E_INVALIDARG;
  LockKind kind = LockKind::Ask;
  const VORWflCMMOwnerStep* step = VORWflCMMOwnerStep::Of(workflow->GetImpl(0), kind);
  if (kind == LockKind::Workflow) return ProcessOfOwnWorkflow(step, process);
  VORIWflCMMWorkflow::Domain domain = VORIWflCMMWorkflow::DomainUndefined;
  HRESULT hr = workflow->GetDomain(domain);
  if (hr < 0) return hr;
  // The domain decides how far the process is away. The parent of a logical workflow is the
  // process itself; from a physical one the way is two levels longer, through the activity and the
  // workflow around that activity.
  if (domain == VORIWflCMMWorkflow::DomainLogical)
  {
    DUNBaseUnknown_var parent;
    hr = workflow->GetParentOfWorkflow(parent);
    process = parent;
    return hr;
  }
  if (domain == VORIWflCMMWorkflow::DomainPhysical)
  {
    VORIWflCMMActivity_var activity;
    hr = GetActivity(workflow, activity);
    if (hr < 0) return hr;
    return GetProcess(activity.get(), process);
  }
  return E_FAIL;
}

HRESULT VORWflCMMCommonUtils::GetParameterOrProperty(VORIWflCMMVariable* variable, DUNBaseUnknown_var& owner)
{
  owner = nullptr;
  return OwnerOfVariable(variable, owner);
}

HRESULT VORWflCMMCommonUtils::GetName(DUNBaseUnknown* object, DUNUnicodeString& name)
{
  name = DUNUnicodeString();
  VORIWflCMMVariable_var variable = object;
  if (!variable) return S_FALSE;
  DUNUnicodeString result;
  HRESULT hr = variable->GetName(result);
  if (hr < 0) return hr;
  // A variable without a name of its own goes by the name of the parameter or property that holds
  // it. If no such owner is found, that is no error: the name stays empty and the answer is
  // S_FALSE.
  if (result.IsEmpty())
  {
    DUNBaseUnknown_var owner;
    if (GetParameterOrProperty(variable, owner) >= 0)
    {
      if (VORIWflCMMParameter_var parameter = owner)
        hr = parameter->GetName(result);
      else if (VORIWflCMMProperty_var property = owner)
        hr = property->GetName(result);
      if (hr < 0) return hr;
    }
  }
  name = result;
  return name.IsEmpty() ? S_FALSE : S_OK;
}

HRESULT VORWflCMMCommonUtils::FindFlowItemById(const DUNUnicodeString& id, const DUNListValVORIWflCMMFlowItem& items,
                                               VORIWflCMMFlowItem_var& item)
{
  // Looks through the given list only and does not go down into containers. Items without a
  // readable id are skipped, the first match wins, and no match gives null with S_FALSE.
  item = nullptr;
  for (const VORIWflCMMFlowItem_var& candidate : items)
  {
    VORIWflCMMObject_var identified = candidate;
    if (!identified) continue;
    DUNUnicodeString candidateId;
    if (identified->GetId(candidateId) >= 0 && candidateId == id)
    {
      item = candidate;
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT VORWflCMMCommonUtils::GetRelatedCompIds(DUNBaseUnknown* object, DUNListValDUNUnicodeString& ids)
{
  if (!object) return E_FAIL;
  ids.RemoveAll();
  // The order of the result is the object's own id, then those of its ancestors from the nearest
  // upwards, then those of its direct children.
  AppendId(object, ids);
  VORIWflCMMFlowItem_var item = object;
  DUNIdentitySet passed;
  // The starting object counts as passed, so a ring of parents that leads back to it ends the
  // climb.
  passed.Insert(object->GetImpl(0));
  while (item)
  {
    DUNBaseUnknown_var parent;
    if (item->GetParent(parent) < 0 || !parent || !passed.Insert(parent->GetImpl(0))) break;
    // The parent's id is taken before the parent is asked whether it is a flow item. The first
    // ancestor of another kind is therefore still listed, and then ends the climb.
    AppendId(parent, ids);
    item = parent;
  }
  if (VORIWflCMMFlowItemContainer_var container = object)
  {
    DUNListValVORIWflCMMFlowItem children;
    container->GetChildren(children);
    for (const VORIWflCMMFlowItem_var& child : children) AppendId(child, ids);
  }
  return S_OK;
}

// ---- jobs --------------------------------------------------------------------------

HRESULT VORWflCMMCommonUtils::GetJobs(VORIWflCMMProcess* process, DUNListValVORIWflCMMJob& jobs)
{
  jobs.RemoveAll();
  if (!process) return E_INVALIDARG;
  VORIWflCMMJobContainer_var container;
  if (process->GetJobContainer(container) < 0 || !container) return E_FAIL;
  // A refresh that fails leaves the last known list, which is still worth asking.
  container->Refresh();
  return container->GetJobs(jobs, 1);
}

HRESULT VORWflCMMCommonUtils::GetRunningJob(VORIWflCMMProcess* process, VORIWflCMMJob_var& job)
{
  // Three outcomes matter to callers: a negative code means the jobs could not be listed, S_FALSE
  // with a null job means none runs, and S_OK comes with the first one that does.
  job = nullptr;
  DUNListValVORIWflCMMJob jobs;
  const HRESULT hr = GetJobs(process, jobs);
  if (hr < 0) return hr;
  for (const VORIWflCMMJob_var& candidate : jobs)
    if (IsRunning(candidate))
    {
      job = candidate;
      return S_OK;
    }
  return S_FALSE;
}

HRESULT VORWflCMMCommonUtils::GetRunningJobs(VORIWflCMMProcess* process, DUNListValVORIWflCMMJob& jobs)
{
  DUNListValVORIWflCMMJob all;
  const HRESULT hr = GetJobs(process, all);
  if (hr < 0) return hr;
  bool any = false;
  for (const VORIWflCMMJob_var& candidate : all)
    if (IsRunning(candidate))
    {
      jobs.Append(candidate);
      any = true;
    }
  return any ? S_OK : S_FALSE;
}

HRESULT VORWflCMMCommonUtils::GetRootComponentIdFromJob(VORIWflCMMJob* job, DUNUnicodeString& id)
{
  if (!job) return E_FAIL;
  DUNUnicodeString text;
  const HRESULT hr = job->GetDocumentText("model.xml", text);
  if (hr < 0) return hr;
  if (text.IsEmpty()) return E_FAIL;
  DUNIDOMDocument_var document;
  if (ParseText(text, document) < 0) return E_FAIL;
  DUNIDOMElement_var root;
  DUNUnicodeString tag;
  if (document->GetDocumentElement(root) < 0 || !root || root->GetTagName(tag) < 0) return E_FAIL;
  // The root id is read only from a document whose root element has this tag. Another root is not
  // an error, but gives S_FALSE and leaves `id` untouched.
  if (!(tag == "varko_Model")) return S_FALSE;
  DUNUnicodeString rootId;
  root->GetAttribute("rootComponentId", rootId);
  id = rootId;
  return id.IsEmpty() ? S_FALSE : S_OK;
}

bool VORWflCMMCommonUtils::IsActivityRunning(VORIWflCMMProcess* process, DUNBaseUnknown* object)
{
  DUNListValVORIWflCMMJob running;
  // Only S_OK says that at least one job runs. S_FALSE is a success code too, so testing for a
  // negative value would not be enough.
  if (GetRunningJobs(process, running) != S_OK) return false;
  DUNListValDUNUnicodeString ids;
  if (GetRelatedCompIds(object, ids) < 0 || ids.IsEmpty()) return false;
  for (const VORIWflCMMJob_var& job : running)
  {
    DUNUnicodeString rootId;
    // A job that gives no root id says nothing about this object, so the next one is tried instead
    // of ending with an error.
    if (GetRootComponentIdFromJob(job, rootId) != S_OK) continue;
    for (const DUNUnicodeString& id : ids)
      if (id.Compare(rootId) >= 1) return true;
  }
  return false;
}

// ---- factory and services ------------------------------------------------------------

VORIWflCMMFactory_var VORWflCMMCommonUtils::GetFactoryCreate(const DUNUnicodeString& factoryTypeName)
{
  ProcessState& state = State();
  {
    // The inner scope frees the mutex before the factory is made. Held any longer, a construction
    // that calls back here would block on it for good.
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.factory) return state.factory;
  }
  // Made outside the lock: the factory's construction may call back here.
  DUNBaseUnknown_var host = DUNBaseUnknown_var::Adopt(new (std::nothrow) DUNObject(factoryTypeName.c_str()));
  VORIWflCMMFactory_var factory = host;
  std::lock_guard<std::mutex> guard(state.lock);
  // Two threads may both have made a factory by now. The first one stored stays, the other is
  // dropped, and both callers get the same object. If the making failed, null is stored and the
  // next call tries again.
  if (!state.factory) state.factory = factory;
  return state.factory;
}

VORIWflCMMFactory_var VORWflCMMCommonUtils::GetFactory()
{
  // Never creates anything: until GetFactoryCreate has stored a factory, the result is null, and
  // GetExtensionServices, CreateExtensionConfig and CopyObject fail.
  ProcessState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.factory;
}

VORIWflCMMExtensionServices_var VORWflCMMCommonUtils::GetExtensionServices()
{
  VORIWflCMMFactory_var factory = GetFactory();
  if (!factory) return nullptr;
  DUNBaseUnknown_var services;
  if (factory->CreateExtensionServices(services) < 0) return nullptr;
  return VORIWflCMMExtensionServices_var(services);
}

VORIWflUICommonServices_var VORWflCMMCommonUtils::GetUICommonServices()
{
  void* out = nullptr;
  // Null tells the callers that there is no user interface; the lock questions then answer S_FALSE
  // and leave the lock state alone.
  if (DUNInstantiateComponent("VORWflUICommonServicesWrapper", IID_VORIWflUICommonServices, &out) < 0 || !out)
    return nullptr;
  return VORIWflUICommonServices_var::Adopt(static_cast<VORIWflUICommonServices*>(out));
}

VORIWflCMMExtensionHandler_var VORWflCMMCommonUtils::GetFactoryWebExtensionHandler(
    VORIWflCMMExtensionDefinition* definition)
{
  ProcessState& state = State();
  {
    std::lock_guard<std::mutex> guard(state.lock);
    // One handler serves the whole process: once it exists, it is returned whatever definition is
    // passed. A null definition only asks for the present one and may get null.
    if (state.webHandler || !definition) return state.webHandler;
  }
  DUNBaseUnknown_var object;
  if (definition->CreateImplementation("Handler", kPlatform, "web", "", IID_VORIWflCMMExtensionHandler, object) < 0)
    object = nullptr;
  VORIWflCMMExtensionHandler_var handler = object;
  std::lock_guard<std::mutex> guard(state.lock);
  // As with the factory, the handler is made without the lock, so another thread may have been
  // first; its handler then stays and this one is dropped.
  if (!state.webHandler) state.webHandler = handler;
  return state.webHandler;
}

HRESULT VORWflCMMCommonUtils::EmptyFactoryWebExtensionHandler()
{
  VORIWflCMMExtensionHandler_var handler;
  {
    ProcessState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Copied under the lock and emptied outside it, since the handler's own code may call back
    // here. The handler remains stored and will be handed out again.
    handler = state.webHandler;
  }
  if (handler) handler->Empty();
  return S_OK;
}

const char* const* VORWflCMMCommonUtils::WorkflowEventClassNames(size_t& count)
{
  // Filled on the first call and kept until the program ends, so callers may keep the pointer but
  // must not free it.
  static const char* const names[] = {
      VORWflCMMWorkflowChangeEvent::ClassName(),
      VORWflCMMFlowItemChangeEvent::ClassName(),
      VORWflCMMFlowItemContainerChangeEvent::ClassName(),
      VORWflCMMActivityChangeEvent::ClassName(),
      VORWflCMMGatewayChangeEvent::ClassName(),
      VORWflCMMStepChangeEvent::ClassName(),
      VORWflCMMExtensionConfigChangeEvent::ClassName(),
      VORWflCMMParameterChangeEvent::ClassName(),
      VORWflCMMPropertySetChangeEvent::ClassName(),
      VORWflCMMPropertyChangeEvent::ClassName(),
      VORWflCMMContentReferenceChangeEvent::ClassName(),
      VORWflCMMVariableChangeEvent::ClassName(),
      VORWflCMMScalarVariableChangeEvent::ClassName(),
      VORWflCMMArrayVariableChangeEvent::ClassName(),
      VORWflCMMAggregateVariableChangeEvent::ClassName(),
      VORWflCMMValueChangeEvent::ClassName(),
      VORWflCMMDigestEvent::ClassName(),
  };
  // Taken from the table itself, so a new event class needs only its line above.
  count = sizeof(names) / sizeof(names[0]);
  return names;
}

// ---- preferences and environment ---------------------------------------------------

int VORWflCMMCommonUtils::GetPLMLevel()
{
  // The tests depend on their order, and the answer is either 0 or 2. The first variable forces 0.
  // Without the second the level is 2, whatever the third says. With it, a third value of "1"
  // gives 2, while "0" or a text that is no number gives 0.
  if (IsEnvDefined("VORSED_TEST_MODEL")) return 0;
  if (!IsEnvDefined("BRQ_ODT_OUT")) return 2;
  DUNUnicodeString level;
  if (DUNGetEnvValue("ORVANTA_TESSEL_PLMCMM", &level) != 0) return 2;
  int value = 0;
  return level.ConvertToNum(value, "%d") && value != 0 ? 2 : 0;
}

bool VORWflCMMCommonUtils::CheckExtensionEditorUIPreferenceSettingIsWeb(const DUNUnicodeString& extensionName)
{
  if (!IsEnvDefined("ORVANTA_TESSEL_WEB_VALIDATION")) return false;
  if (extensionName.Compare("com.nortavel.vor.adapter.Calculator") < 1) return false;
  int value = 0;
  // The return code has to be tested first: a failed read sets the value to -1, which would count
  // as a yes if it were only compared with 0.
  return GetPreferenceSettingValue("VORWflUISettings", value) >= 0 && value != 0;
}

HRESULT VORWflCMMCommonUtils::GetPreferenceSettingValue(const DUNUnicodeString& repositoryName, int& value)
{
  const DUNSysSettingRepository* repository = DUNSysSettingRepository::GetRepository(repositoryName, 0);
  int read = 0;
  // Exactly one value must have been read. Otherwise the caller gets -1 along with the error,
  // never a leftover in `read`.
  if (repository && repository->ReadAttr("CalculatorEditorView", read, 1) == 1)
  {
    value = read;
    return S_OK;
  }
  value = -1;
  return E_FAIL;
}

// ---- extension helpers ---------------------------------------------------------------

HRESULT VORWflCMMCommonUtils::GetExtensionConfig(DUNBaseUnknown* object, VORIWflCMMExtensionConfig_var& config)
{
  config = nullptr;
  if (!object) return E_FAIL;
  if (VORIWflCMMExtensionConfig_var self = object)
  {
    config = self;
    return S_OK;
  }
  // The way leads downwards, and an object may join it at any stage: an activity gives its
  // workflow, a workflow its main flow item, and that must be a step, whose configuration is the
  // result. A step passes both tests below untouched. A gap at any stage is E_FAIL.
  DUNBaseUnknown_var current(object);
  if (VORIWflCMMActivity_var activity = current)
  {
    VORIWflCMMWorkflow_var workflow;
    if (activity->GetWorkflow(workflow) < 0 || !workflow) return E_FAIL;
    current = workflow;
  }
  if (VORIWflCMMWorkflow_var workflow = current)
  {
    VORIWflCMMFlowItem_var main;
    if (workflow->GetMainFlowItem(main) < 0 || !main) return E_FAIL;
    current = main;
  }
  VORIWflCMMStep_var step = current;
  if (!step) return E_FAIL;
  VORIWflCMMExtensionConfig_var found;
  if (step->GetStepConfig(found) < 0 || !found) return E_FAIL;
  config = found;
  return S_OK;
}

HRESULT VORWflCMMCommonUtils::GetExtensionDef(DUNBaseUnknown* object, VORIWflCMMExtensionDefinition_var& definition)
{
  definition = nullptr;
  VORIWflCMMExtensionConfig_var config;
  if (GetExtensionConfig(object, config) < 0) return E_FAIL;
  DUNUnicodeString name;
  DUNUnicodeString version;
  // The definition is looked up by name and load version together, so failing to read either one
  // ends the search.
  if (config->GetExtensionName(name) < 0 || config->GetExtensionLoadVersion(version) < 0) return E_FAIL;
  VORIWflCMMExtensionServices_var services = GetExtensionServices();
  if (!services) return E_FAIL;
  VORIWflCMMExtensionDefinition_var found;
  if (services->GetDefinition(name, version, found) < 0 || !found) return E_FAIL;
  definition = found;
  return S_OK;
}

HRESULT VORWflCMMCommonUtils::GetExtensionInterface(VORIWflCMMExtensionDefinition* definition,
                                                    const DUNUnicodeString& interfaceName, const DUNIID& iid,
                                                    DUNBaseUnknown_var& object)
{
  object = nullptr;
  if (!definition) return E_FAIL;
  DUNBaseUnknown_var created;
  // Success without an object counts as failure too, so that S_OK guarantees a usable pointer.
  if (definition->CreateImplementation(interfaceName, kPlatform, "cpp", "", iid, created) < 0 || !created)
    return E_FAIL;
  object = created;
  return S_OK;
}

HRESULT VORWflCMMCommonUtils::CreateExtensionConfig(VORIWflCMMExtensionDefinition* definition,
                                                    VORIWflCMMExtensionConfig_var& config)
{
  config = nullptr;
  VORIWflCMMFactory_var factory = GetFactory();
  if (!definition || !factory) return E_FAIL;

  DUNBaseUnknown_var object;
  if (factory->CreateExtensionConfig(object) < 0) return E_FAIL;
  // Built up in a local variable while `config` stays null, so a caller never receives a
  // configuration that failed halfway.
  VORIWflCMMExtensionConfig_var made = object;
  if (!made) return E_FAIL;

  DUNUnicodeString name;
  DUNUnicodeString version;
  definition->GetName(name);
  definition->GetVersion(version);
  HRESULT hr = made->SetExtensionName(name);
  if (hr >= 0) hr = made->SetExtensionWrittenVersion(version);
  if (hr < 0) return hr;

  // Copies go through the XML form, as a saved model would carry them, then
  // take what a save drops (labels, property flags); a member that does not
  // survive the copy is left out.
  DUNListValVORIWflCMMProperty sourceProperties;
  DUNListValVORIWflCMMProperty properties;
  definition->GetProperties(sourceProperties);
  for (const VORIWflCMMProperty_var& source : sourceProperties)
  {
    DUNBaseUnknown_var copy;
    // The order matters: there must be a copy to read into, and the presentation data is added
    // after CopyObject has filled it. The first failure skips this property and the loop goes on
    // with the next.
    if (factory->CreateProperty(copy) < 0 || CopyObject(source, copy) < 0 ||
        VORWflCMMCopyPresentation(factory, source, copy) < 0)
      continue;
    if (VORIWflCMMProperty_var property = copy) properties.Append(property);
  }
  DUNListValVORIWflCMMParameter sourceParameters;
  DUNListValVORIWflCMMParameter parameters;
  definition->GetParameters(sourceParameters);
  for (const VORIWflCMMParameter_var& source : sourceParameters)
  {
    DUNBaseUnknown_var copy;
    if (factory->CreateParameter(copy) < 0 || CopyObject(source, copy) < 0 ||
        VORWflCMMCopyPresentation(factory, source, copy) < 0)
      continue;
    VORIWflCMMParameter_var parameter = copy;
    if (!parameter) continue;
    // Two configurations of one definition must not share parameter ids.
    parameter->SetId(GenUniqueIdentifier(""));
    parameters.Append(parameter);
  }
  hr = made->SetProperties(properties);
  // Both lists are handed over complete, and the parameters only once the properties were
  // accepted.
  if (hr >= 0) hr = made->SetParameters(parameters);
  if (hr < 0) return hr;

  VORIWflCMMReferenceModel_var sourceModel;
  // A reference model is optional: a definition without one still yields a configuration. Once
  // there is one, though, failing to create or attach its copy fails the whole call.
  if (definition->GetReferenceModel(sourceModel) >= 0 && sourceModel)
  {
    DUNBaseUnknown_var modelObject;
    hr = factory->CreateModelReference(modelObject);
    if (hr < 0) return hr;
    VORIWflCMMReferenceModel_var model = modelObject;
    if (!model) return E_FAIL;
    DUNUnicodeString text;
    sourceModel->GetName(text);
    model->SetName(text);
    // Emptied before each reading, so that a getter that fails cannot pass the previous text on to
    // the next field.
    text = DUNUnicodeString();
    sourceModel->GetVersion(text);
    model->SetVersion(text);
    text = DUNUnicodeString();
    sourceModel->GetType(text);
    model->SetType(text);
    text = DUNUnicodeString();
    sourceModel->GetFetchMode(text);
    model->SetFetchMode(text);
    hr = made->SetReferenceModel(model);
    if (hr < 0) return hr;
  }

  VORIWflCMMExtensionHandler_var handler;
  if (CheckExtensionEditorUIPreferenceSettingIsWeb(name))
  {
    // This handler is shared by the whole process, so the Initialize call below reaches the same
    // object for each configuration that uses the web view. The other branch asks the definition
    // for an implementation of its own.
    handler = GetFactoryWebExtensionHandler(definition);
  }
  else
  {
    DUNBaseUnknown_var handlerObject;
    if (definition->CreateImplementation("Handler", kPlatform, "cpp", "", IID_VORIWflCMMExtensionHandler,
                                         handlerObject) >= 0)
      handler = handlerObject;
  }
  // A missing handler is accepted, and the configuration is then returned without one. A handler
  // that is there must first accept the configuration in Initialize; only then is it attached, and
  // a failure in either call ends with an error.
  if (handler)
  {
    hr = handler->Initialize(made);
    if (hr < 0) return hr;
    hr = made->SetHandler(handler);
    if (hr < 0) return hr;
  }
  config = made;
  return S_OK;
}

HRESULT VORWflCMMCommonUtils::CopyObject(DUNBaseUnknown* source, DUNBaseUnknown* target)
{
  // Both objects must offer the parser interface, and the factory must exist already, because
  // reading needs it.
  VORIWflCMMFactory_var factory = GetFactory();
  VORIWflCMMParser_var writer = source;
  VORIWflCMMParser_var reader = target;
  if (!writer || !reader || !factory) return E_FAIL;
  DUNIDOMDocument_var document;
  DUNIDOMElement_var element;
  if (NewDetachedElement(document, element) < 0) return E_FAIL;
  // The source writes itself into a scratch element, and the target reads that element back. The
  // target thus receives only what the XML form carries; the caller adds the rest where it
  // matters.
  if (writer->Write(document, element) < 0 || !element) return E_FAIL;
  return reader->Read(factory, element);
}
