#ifndef VORWflCMMAggregateVariable_H
#define VORWflCMMAggregateVariable_H

// A record: an ordered list of member variables of any kind, each owned
// (its parent is the aggregate), found by name or tag. No value and no
// formulation of its own.
//
// Created by name ("VORWflCMMAggregateVariable", the factory's
// CreateAggregateVariable). The object itself is its VORIWflCMMEditVariable;
// VORIWflCMMEditAggregateVariable and VORIWflCMMParser are served by
// adapters. SetVariables fires VORWflCMMAggregateVariableChangeEvent kind 1.
//
// The members may not hold the aggregate: SetVariables refuses the
// aggregate itself and every object on its owner chain. A cycle made
// through a member held by two aggregates ends at the nesting count, which
// every Read and Write joins.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditAggregateVariable.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMVariable.h"
#include "VORWflCMMVariableBase.h"

class VORWflCMMAggregateVariable : public VORWflCMMVariableBase
{
  DUNDeclareClass
public:
  VORWflCMMAggregateVariable();
  ~VORWflCMMAggregateVariable() override;

  // Null and S_FALSE: an aggregate has no formulation.
  HRESULT GetFormulation(VORIWflCMMVariableFormulation_var& formulation) override;

  // ---- VORIWflCMMEditAggregateVariable (through the adapter) ----
  HRESULT GetVariables(DUNListValVORIWflCMMVariable& members);
  // A null, the aggregate itself or an object above it gives E_INVALIDARG
  // and changes nothing. Else lock check, old members detached, new ones
  // attached, kind 1; S_OK whatever the event answers.
  HRESULT SetVariables(const DUNListValVORIWflCMMVariable& members);
  // The first member, in list order, with exactly that name or tag; null
  // and S_FALSE when there is none.
  HRESULT FindVariableByName(const DUNUnicodeString& name, VORIWflCMMVariable_var& member);
  HRESULT FindVariableByTag(const DUNUnicodeString& tag, VORIWflCMMVariable_var& member);

  // ---- VORIWflCMMParser (through the adapter): the "AggregateVariable" element ----
  // Members are the "ScalarVariable", "ArrayVariable" and "AggregateVariable"
  // children; other children are skipped.
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  template <class Get>
  HRESULT Find(const DUNUnicodeString& text, VORIWflCMMVariable_var& member, Get&& get);

  DUNListValVORIWflCMMVariable _members;
};

#endif
