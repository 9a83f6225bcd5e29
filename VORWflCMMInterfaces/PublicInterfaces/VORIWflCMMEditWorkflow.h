#ifndef VORIWflCMMEditWorkflow_H
#define VORIWflCMMEditWorkflow_H

// The editing view of a workflow. The operations are those of the read
// interface, so that a workflow serving this one answers both.

#include "VORIWflCMMWorkflow.h"

#define DUN_OPS_VORIWflCMMEditWorkflow(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditWorkflow, VORIWflCMMWorkflow)

#endif
