#ifndef VORWflCMMWorkflowEventMediator_H
#define VORWflCMMWorkflowEventMediator_H

// The mediator a workflow keeps, with the workflow's own publisher: it relays
// the events of the workflow's objects to the workflow's subscribers.

#include "VORWflCMMEventMediator.h"

class VORWflCMMWorkflowEventMediator : public VORWflCMMEventMediator
{
public:
  VORWflCMMWorkflowEventMediator() = default;
};

#endif
