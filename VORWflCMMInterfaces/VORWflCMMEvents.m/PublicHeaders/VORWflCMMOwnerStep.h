#ifndef VORWflCMMOwnerStep_H
#define VORWflCMMOwnerStep_H

// A step up the owner chain without interface queries. Every edit walks the
// chain of its object twice (the process lock, then its change event), and a
// step through the catalogue costs an interface query, an adapter and a few
// reference counts. A class whose owner link is its own may derive from this
// as well and answer here what its catalogue interfaces answer; the walks then
// read the link directly. Every other object, those of other libraries
// included, is still asked through the catalogue. A class deriving from one
// that answers here, and changing what its catalogue interfaces answer for
// the parent, answers here alike.

#include "DUNBaseUnknown.h"

class VORWflCMMOwnerStep
{
public:
  // The object above on the path events take (VORWflCMMEvent::GetObjectAbove),
  // or null at the top. Not counted: valid while the object's owner link is
  // unchanged and the object above lives, so a walk runs no other code before
  // it uses the answer.
  virtual DUNBaseUnknown* PeekObjectAbove() const noexcept = 0;
  // Whether the process lock goes on through that same object: the owned kinds
  // it walks (value, limit, expression, variable, parameter, property,
  // property set, extension configuration). False for flow items and
  // workflows, whose step the lock takes otherwise, and for what it stops at.
  virtual bool LockGoesAbove() const noexcept = 0;

  // What the process lock may take from the object without asking the
  // catalogue. Owned: LockGoesAbove. FlowItem: a flow item of this library,
  // which serves no process, workflow or activity, passed by its workflow
  // (PeekWorkflow). Workflow: the library's VORWflCMMWorkflow, passed by its
  // parent (PeekObjectAbove) and domain; no other class answers it. Ask: the
  // catalogue is asked, as for objects without a step. Decided once per C++
  // type, with the step.
  enum class LockKind : unsigned char
  {
    Ask,
    Owned,
    FlowItem,
    Workflow
  };
  virtual LockKind LockStepKind() const noexcept { return LockGoesAbove() ? LockKind::Owned : LockKind::Ask; }
  // A flow item's VORIWflCMMFlowItem::GetWorkflow, unheld (null without
  // one): true. False for the other kinds, which are asked.
  virtual bool PeekWorkflow(DUNBaseUnknown*& workflow) const noexcept
  {
    workflow = nullptr;
    return false;
  }

  // The step of an implementation object, or null when its class has none.
  // Decided once per C++ type.
  static const VORWflCMMOwnerStep* Of(const DUNBaseUnknown* identity) noexcept;
  // The same with the step's LockStepKind (Ask without a step).
  static const VORWflCMMOwnerStep* Of(const DUNBaseUnknown* identity, LockKind& kind) noexcept;

protected:
  VORWflCMMOwnerStep() = default;
  VORWflCMMOwnerStep(const VORWflCMMOwnerStep&) = default;
  VORWflCMMOwnerStep& operator=(const VORWflCMMOwnerStep&) = default;
  ~VORWflCMMOwnerStep() = default;
};

#endif
