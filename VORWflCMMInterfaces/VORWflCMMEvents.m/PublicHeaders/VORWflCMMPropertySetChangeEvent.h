#ifndef VORWflCMMPropertySetChangeEvent_H
#define VORWflCMMPropertySetChangeEvent_H

// Changes of a property set. Source and subject are the set; the member is
// the property added or removed, or null when the list is replaced.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMProperty.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMPropertySetChangeState
{
  DUNListValVORIWflCMMProperty properties;
};

class VORWflCMMPropertySetChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMPropertySetChangeEvent, VORWflCMMPropertySetChangeState>
{
public:
  using State = VORWflCMMPropertySetChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindPropertyAdded = 1,  // properties
    KindPropertyRemoved = 2,  // properties
    KindProperties = 3  // properties
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMPropertySetChangeEvent, VORWflCMMPropertySetChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
