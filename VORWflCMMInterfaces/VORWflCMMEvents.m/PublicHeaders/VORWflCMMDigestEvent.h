#ifndef VORWflCMMDigestEvent_H
#define VORWflCMMDigestEvent_H

// An event that hosts fire; the library only subscribes to it. It carries no
// state.

#include "VORWflCMMEvent.h"

struct VORWflCMMDigestState
{
};

class VORWflCMMDigestEvent final : public VORWflCMMEventOf<VORWflCMMDigestEvent, VORWflCMMDigestState>
{
public:
  using State = VORWflCMMDigestState;

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMDigestEvent, VORWflCMMDigestState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
