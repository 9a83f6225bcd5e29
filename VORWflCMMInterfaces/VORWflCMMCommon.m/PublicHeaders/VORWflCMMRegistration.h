#ifndef VORWflCMMRegistration_H
#define VORWflCMMRegistration_H

// The registration statement of the library's classes: DUNRegisterClass with
// the library's framework name, and one more item, PUBLISHER, for editable
// classes:
//
//   VORWflCMMRegisterClass(VORWflCMMLimit, 1, VORIWflCMMLimit::MetaObject(),
//                          TIE(VORIWflCMMParser), BOA(VORIWflCMMLimit), CREATE, PUBLISHER)
//
// PUBLISHER attaches the event library's publisher extension
// VOREWflCMMEventPublisher, offered as VORIWflCMMEventPublisher, to the class
// name. The extension is looked up along the base records, so a class whose
// record names a publishing class as base publishes too (the two workflows
// find their publisher on VORWflCMMWorkflow that way). Libraries deriving
// from the exported bases use the same statement.

#include "DUNRegistration.h"
#include "VOREWflCMMEventPublisher.h"
#include "VORIWflCMMEventPublisher.h"

#define DUN_REG_DEFINE_PUBLISHER DUN_REG_NOTHING_(
#define DUN_REG_STEP_PUBLISHER DUN_REG_STEP_PUBLISHER_(
#define DUN_REG_STEP_PUBLISHER_(C)                                                                       \
  DUNFillDictionary(VOREWflCMMEventPublisher::MetaObject(), VORIWflCMMEventPublisher::MetaObject(), #C, \
                    &CreateTIEVORIWflCMMEventPublisherVOREWflCMMEventPublisher,                           \
                    &VOREWflCMMEventPublisher::CreateInstance);

#define VORWflCMMRegisterClass(Class, Kind, BaseMeta, ...) \
  DUNRegisterClass(Class, Kind, BaseMeta, "VORWflCMMInterfaces", __VA_ARGS__)

#endif
