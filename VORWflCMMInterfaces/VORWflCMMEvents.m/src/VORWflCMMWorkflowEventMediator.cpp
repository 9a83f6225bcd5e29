#include "VORWflCMMWorkflowEventMediator.h"

// Everything is inherited; the class exists so that a workflow's mediator has
// a type of its own, which later workflow-specific relaying can extend.
