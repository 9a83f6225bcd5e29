#include "VORWflCMMEvent.h"

#include <algorithm>
#include <cstring>

#include "DUNCallback.h"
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

namespace
{
// Model trees are shallow; a longer chain is a broken model, not a reason to
// walk on.
constexpr int kMaxDepth = 64;

template <class I>
bool ParentThrough(DUNBaseUnknown* object, DUNBaseUnknown_var& parent)
{
  DUNVar<I> face = object;
  if (!face) return false;
  face->GetParent(parent);
  return true;
}

// The object above, through catalogue interfaces only, so that classes of
// other libraries are walked as well as ours.
DUNBaseUnknown_var Above(DUNBaseUnknown* object)
{
  DUNBaseUnknown_var parent;
  if (VORIWflCMMFlowItem_var item = object)
  {
    item->GetParent(parent);
    if (!parent)
    {
      VORIWflCMMWorkflow_var workflow;
      item->GetWorkflow(workflow);
      parent = workflow;
    }
    return parent;
  }
  if (VORIWflCMMWorkflow_var workflow = object)
  {
    workflow->GetParentOfWorkflow(parent);
    return parent;
  }
  (void)(ParentThrough<VORIWflCMMValue>(object, parent) || ParentThrough<VORIWflCMMLimit>(object, parent) ||
         ParentThrough<VORIWflCMMExpression>(object, parent) || ParentThrough<VORIWflCMMVariable>(object, parent) ||
         ParentThrough<VORIWflCMMParameter>(object, parent) || ParentThrough<VORIWflCMMProperty>(object, parent) ||
         ParentThrough<VORIWflCMMPropertySet>(object, parent) ||
         ParentThrough<VORIWflCMMExtensionConfig>(object, parent) || ParentThrough<VORIWflCMMAppData>(object, parent) ||
         ParentThrough<VORIWflCMMIString>(object, parent) ||
         ParentThrough<VORIWflCMMContentReference>(object, parent));
  return parent;
}
}  // namespace

bool VORWflCMMEvent::HasSubscribers() { return DUNHasAnyCallback(); }

bool VORWflCMMEventNamesEqual(const char* a, const char* b)
{
  return a == b || (a && b && std::strcmp(a, b) == 0);
}

void VORWflCMMEvent::Deliver(VORWflCMMEvent& event)
{
  DUNBaseUnknown* source = event._source;
  // An object fired from inside its own last release has lost its callbacks
  // already, and a reference taken on it now would destroy it twice.
  if (!source || source->GetRefCount() == 0) return;

  DUNBaseUnknown* visited[kMaxDepth];
  int depth = 0;
  // The caller keeps the source alive; each object above is held while its
  // callbacks run, since a callback may detach it from its owner.
  DUNBaseUnknown* current = source;
  DUNBaseUnknown_var held;
  while (current && depth < kMaxDepth)
  {
    DUNBaseUnknown* identity = current->GetImpl(0);
    if (std::find(visited, visited + depth, identity) != visited + depth) break;  // a cycle
    visited[depth++] = identity;
    if (DUNHasCallbacks(identity)) DUNDispatchCallbacks(identity, event._className, &event);
    if (!DUNHasAnyCallback()) break;  // the last subscriber left meanwhile
    held = Above(identity);
    current = held;
  }
}
