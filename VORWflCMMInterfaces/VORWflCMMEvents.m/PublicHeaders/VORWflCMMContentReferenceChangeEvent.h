#ifndef VORWflCMMContentReferenceChangeEvent_H
#define VORWflCMMContentReferenceChangeEvent_H

// Changes of a content reference. The library only subscribes to it; the
// classes that fire it live in other libraries and define their kinds.

#include "VORWflCMMEvent.h"

struct VORWflCMMContentReferenceChangeState
{
};

class VORWflCMMContentReferenceChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMContentReferenceChangeEvent, VORWflCMMContentReferenceChangeState>
{
public:
  using State = VORWflCMMContentReferenceChangeState;

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMContentReferenceChangeEvent, VORWflCMMContentReferenceChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
