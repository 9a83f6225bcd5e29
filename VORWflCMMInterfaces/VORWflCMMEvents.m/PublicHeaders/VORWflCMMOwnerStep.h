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

  // The step of an implementation object, or null when its class has none.
  // Decided once per C++ type.
  static const VORWflCMMOwnerStep* Of(const DUNBaseUnknown* identity) noexcept;

protected:
  VORWflCMMOwnerStep() = default;
  VORWflCMMOwnerStep(const VORWflCMMOwnerStep&) = default;
  VORWflCMMOwnerStep& operator=(const VORWflCMMOwnerStep&) = default;
  ~VORWflCMMOwnerStep() = default;
};

#endif
