#ifndef VORWflCMMFlowItemChangeEvent_H
#define VORWflCMMFlowItemChangeEvent_H

// Changes of the view data of a flow item. Source and subject are the flow
// item, the member is null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMAppData.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMFlowItemChangeState
{
  DUNListValVORIWflCMMAppData viewData;  // the whole entry list
};

class VORWflCMMFlowItemChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMFlowItemChangeEvent, VORWflCMMFlowItemChangeState>
{
public:
  using State = VORWflCMMFlowItemChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindViewDataSet = 1,  // viewData
    KindViewDataRemoved = 2  // viewData
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMFlowItemChangeEvent, VORWflCMMFlowItemChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
