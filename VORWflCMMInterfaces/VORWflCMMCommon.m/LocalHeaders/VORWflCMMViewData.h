#ifndef VORWflCMMViewData_H
#define VORWflCMMViewData_H

// A view data entry: an application-data entry of its own class, which user
// interfaces keep on steps and variables. Everything is the entry's; its
// record names the entry's as base, so it also answers what an entry
// answers, and an adapter serves VORIWflCMMViewData.

#include "VORWflCMMAppData.h"

class VORWflCMMViewData : public VORWflCMMAppData
{
  DUNDeclareClass
public:
  VORWflCMMViewData() = default;
  ~VORWflCMMViewData() override = default;
};

#endif
