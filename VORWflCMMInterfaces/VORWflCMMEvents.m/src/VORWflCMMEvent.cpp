#include "VORWflCMMEvent.h"

#include <cstring>

#include "DUNCallback.h"
#include "DUNIdentitySet.h"
#include "DUNVar.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMContentReference.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMVariable.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMOwnerStep.h"

namespace
{
// The catalogue interfaces that lead to the object above, in the order they
// are tried: a flow item first, then a workflow, then the owned kinds.
const DUNIID* const kParentFaces[] = {
    &IID_VORIWflCMMFlowItem,
    &IID_VORIWflCMMWorkflow,
    &IID_VORIWflCMMValue,
    &IID_VORIWflCMMLimit,
    &IID_VORIWflCMMExpression,
    &IID_VORIWflCMMVariable,
    &IID_VORIWflCMMParameter,
    &IID_VORIWflCMMProperty,
    &IID_VORIWflCMMPropertySet,
    &IID_VORIWflCMMExtensionConfig,
    &IID_VORIWflCMMAppData,
    &IID_VORIWflCMMIString,
    &IID_VORIWflCMMContentReference,
};
constexpr int kParentFaceCount = static_cast<int>(sizeof(kParentFaces) / sizeof(kParentFaces[0]));

template <class I>
void ParentThrough(void* face, DUNBaseUnknown_var& parent)
{
  DUNVar<I>::Adopt(static_cast<I*>(face))->GetParent(parent);
}

// The object above, through catalogue interfaces only, so that classes of
// other libraries are walked as well as ours. The platform remembers per class
// which interface answers, so an object is asked once, not once per kind.
DUNBaseUnknown_var Above(DUNBaseUnknown* object)
{
  DUNBaseUnknown_var parent;
  void* face = nullptr;
  switch (DUNQueryFirstOf(object, kParentFaces, kParentFaceCount, &face))
  {
    case 0:
    {
      auto item = VORIWflCMMFlowItem_var::Adopt(static_cast<VORIWflCMMFlowItem*>(face));
      item->GetParent(parent);
      if (!parent)
      {
        VORIWflCMMWorkflow_var workflow;
        item->GetWorkflow(workflow);
        parent = workflow;
      }
      break;
    }
    case 1:
      VORIWflCMMWorkflow_var::Adopt(static_cast<VORIWflCMMWorkflow*>(face))->GetParentOfWorkflow(parent);
      break;
    case 2:
      ParentThrough<VORIWflCMMValue>(face, parent);
      break;
    case 3:
      ParentThrough<VORIWflCMMLimit>(face, parent);
      break;
    case 4:
      ParentThrough<VORIWflCMMExpression>(face, parent);
      break;
    case 5:
      ParentThrough<VORIWflCMMVariable>(face, parent);
      break;
    case 6:
      ParentThrough<VORIWflCMMParameter>(face, parent);
      break;
    case 7:
      ParentThrough<VORIWflCMMProperty>(face, parent);
      break;
    case 8:
      ParentThrough<VORIWflCMMPropertySet>(face, parent);
      break;
    case 9:
      ParentThrough<VORIWflCMMExtensionConfig>(face, parent);
      break;
    case 10:
      ParentThrough<VORIWflCMMAppData>(face, parent);
      break;
    case 11:
      ParentThrough<VORIWflCMMIString>(face, parent);
      break;
    case 12:
      ParentThrough<VORIWflCMMContentReference>(face, parent);
      break;
    default:
      break;
  }
  return parent;
}

// The step up from an implementation object: its own link when its class has
// one (a raw pointer, kept alive by its owners while no other code runs),
// else the catalogue's answer, held in `held`.
DUNBaseUnknown* StepUp(DUNBaseUnknown* identity, bool alreadyHeld, DUNBaseUnknown_var& held)
{
  if (const VORWflCMMOwnerStep* step = VORWflCMMOwnerStep::Of(identity)) return step->PeekObjectAbove();
  // The object's own code runs now: keep it alive through the call.
  DUNBaseUnknown_var keep;
  if (!alreadyHeld) keep = identity;
  held = Above(identity);
  return held.get();
}
}  // namespace

bool VORWflCMMEvent::IsOnOwnerChain(DUNBaseUnknown* candidate, DUNBaseUnknown* object)
{
  if (!candidate || !object) return false;
  DUNBaseUnknown* wanted = candidate->GetImpl(0);
  DUNIdentitySet passed;
  DUNBaseUnknown_var held;
  DUNBaseUnknown* current = object;
  while (current)
  {
    DUNBaseUnknown* identity = current->GetImpl(0);
    if (identity == wanted) return true;
    if (!passed.Insert(identity)) return false;
    // The caller keeps the object it starts from alive.
    current = StepUp(identity, current == object || current == held.get(), held);
  }
  return false;
}

bool VORWflCMMEventNamesEqual(const char* a, const char* b)
{
  return a == b || (a && b && std::strcmp(a, b) == 0);
}

DUNBaseUnknown_var VORWflCMMEvent::GetObjectAbove(DUNBaseUnknown* object)
{
  if (!object) return DUNBaseUnknown_var();
  if (const VORWflCMMOwnerStep* step = VORWflCMMOwnerStep::Of(object->GetImpl(0)))
    return DUNBaseUnknown_var(step->PeekObjectAbove());
  return Above(object);
}

void VORWflCMMEvent::Deliver(VORWflCMMEvent& event)
{
  DUNBaseUnknown* source = event._source;
  // An object fired from inside its own last release has lost its callbacks
  // already, and a reference taken on it now would destroy it twice.
  if (!source || source->GetRefCount() == 0) return;

  // The chain is followed to its top, however long; only a cycle ends it early.
  DUNIdentitySet visited;
  // Publishers passed so far; while the set of publishers stays as it was when
  // the walk began, passing as many as there are means nobody above listens.
  const unsigned long publishersAtStart = DUNCallbackPublisherChanges.load(std::memory_order_relaxed);
  long publishersPassed = 0;
  // The caller keeps the source alive. Objects above are held whenever code
  // of theirs or a callback runs, since a callback may detach one from its
  // owner; between those, nothing runs that could release them.
  DUNBaseUnknown* current = source;
  DUNBaseUnknown_var held;
  while (current)
  {
    DUNBaseUnknown* identity = current->GetImpl(0);
    if (!visited.Insert(identity)) break;  // a cycle
    if (identity->DUNIsPublisher())
    {
      ++publishersPassed;
      held = identity;
      DUNDispatchCallbacks(identity, event._className, &event);
    }
    if (!DUNHasAnyCallback()) break;  // the last subscriber left meanwhile
    if (publishersPassed == DUNCallbackPublisherCount.load(std::memory_order_relaxed) &&
        DUNCallbackPublisherChanges.load(std::memory_order_relaxed) == publishersAtStart)
      break;
    // The caller keeps the source alive.
    current = StepUp(identity, current == source || current == held.get() || identity == held.get(), held);
  }
}
