#ifndef VORWflCMMPresentationCopy_H
#define VORWflCMMPresentationCopy_H

// What a copy made through the XML form lacks: the three labels of a
// parameter or property and the three flags of a property are read from
// files but never written, so a copy of a descriptor member would arrive
// unlabelled, editable and visible.
//
// The library's parameter and property classes serve
// VORIWflCMMPresentationTarget (an internal interface, not in the catalogue)
// so that the copy can take them; an object that does not serve it is not
// of the library's classes and keeps what the XML gave it.

#include "DUNInterface.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMIString.h"

#define DUN_OPS_VORIWflCMMPresentationTarget(OP)                                                            \
  OP(VIRTUAL, HRESULT, TakeLabels,                                                                          \
     (VORIWflCMMIString * displayName, VORIWflCMMIString * shortDescription, VORIWflCMMIString * longDescription), \
     (displayName, shortDescription, longDescription), )                                                    \
  OP(DEFAULT, HRESULT, TakeFlags, (boolean required, boolean readOnly, boolean visible),                    \
     (required, readOnly, visible), )
DUN_DECLARE_INTERFACE(VORIWflCMMPresentationTarget, DUNBaseUnknown)

// Gives `copy` new labels with the five fields of the source's (default
// text, catalogue, key, extension name and version; null stays null),
// parented to the copy, and for a property the source's required, read-only
// and visible flags. S_OK; S_FALSE when the copy is not of the library's
// classes or the source is neither parameter nor property (nothing
// changes); 0x80070057 for a null argument; a failing label creation is
// returned and the copy keeps what it had.
HRESULT VORWflCMMCopyPresentation(VORIWflCMMFactory* factory, DUNBaseUnknown* source, DUNBaseUnknown* copy);

#endif
