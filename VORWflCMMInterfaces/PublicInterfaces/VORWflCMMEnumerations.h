#ifndef VORWflCMMEnumerations_H
#define VORWflCMMEnumerations_H

// The enumerations nested in catalogue interfaces. Each interface that carries
// one declares itself with
//   DUN_DECLARE_INTERFACE_WITH_TYPES(Name, Base, VORWflCMMTypes_Name)
// so that the enumeration is spelled Name::Type everywhere. Signatures must
// spell it qualified, also inside the interface's own operation list
// (GetDataType(VORIWflCMMValue::DataType & type)): the generated adapter
// derives from the interface through a template parameter, where an
// unqualified nested name is not found.
//
// Every enumeration is 32-bit and its numeric values are persisted through
// their text forms only (VORWflCMMEnumConversions.h); the numbers themselves
// are still frozen, since model code compares against them. Enumerators carry
// the enumeration's name as prefix because they live in the interface's scope
// next to its operations.

// Data type of a value (and of the scalar and array variables that own values).
// Codes 4 and 5 are unassigned.
#define VORWflCMMTypes_VORIWflCMMValue \
  enum DataType : int                  \
  {                                    \
    DataTypeString = 0,                \
    DataTypeBoolean = 1,               \
    DataTypeInteger = 2,               \
    DataTypeReal = 3,                  \
    DataTypeAggregate = 6,             \
    DataTypeUnknown = 7,               \
    DataTypePLMObject = 8              \
  };

// Kind of a workflow. 0 is no workflow kind at all; the factory refuses it.
#define VORWflCMMTypes_VORIWflCMMWorkflow \
  enum Domain : int                       \
  {                                       \
    DomainUndefined = 0,                  \
    DomainLogical = 1,                    \
    DomainPhysical = 2                    \
  };

// How the target of a sequence flow is started. New flows take 0.
#define VORWflCMMTypes_VORIWflCMMSequenceFlow \
  enum ExecutionMode : int                    \
  {                                           \
    ExecutionAlways = 0,                      \
    ExecutionConditional = 1,                 \
    ExecutionOtherwise = 2                    \
  };

// A limit is an enumeration of allowed entries or a range of numbers.
#define VORWflCMMTypes_VORIWflCMMLimit \
  enum LimitType : int                 \
  {                                    \
    LimitChoice = 0,                   \
    LimitRange = 1                     \
  };

// Language an expression text is written in. 0 is not written to XML.
#define VORWflCMMTypes_VORIWflCMMExpression \
  enum Syntax : int                         \
  {                                         \
    SyntaxPlain = 0,                        \
    SyntaxJavaScript = 1,                   \
    SyntaxPython = 2                        \
  };

// Direction of a parameter. 3 (local) is the default of variables and
// properties and is not written to XML.
#define VORWflCMMTypes_VORIWflCMMParameter \
  enum Mode : int                          \
  {                                        \
    ModeIn = 0,                            \
    ModeOut = 1,                           \
    ModeInOut = 2,                         \
    ModeLocal = 3                          \
  };

// Shape of a variable's value: only 1 is an array.
#define VORWflCMMTypes_VORIWflCMMVariable \
  enum ValueType : int                    \
  {                                       \
    ValueTypeScalar = 0,                  \
    ValueTypeArray = 1                    \
  };

// The attributes of a formulation; AttributeNone names no attribute (what an
// unknown attribute name decodes to).
#define VORWflCMMTypes_VORIWflCMMVariableFormulation \
  enum Attribute : int                               \
  {                                                  \
    AttributeNone = 0,                               \
    AttributeLowerBound = 1,                         \
    AttributeUpperBound = 2,                         \
    AttributeObjective = 3,                          \
    AttributeTarget = 4,                             \
    AttributeObjectiveWeight = 5,                    \
    AttributeObjectiveScale = 6,                     \
    AttributeBoundWeight = 7,                        \
    AttributeBoundScale = 8                          \
  };

// How a change of a content item affects its owner, and the kind of content.
// Their meaning beyond 0 is left to the libraries that derive content classes.
#define VORWflCMMTypes_VORIWflCMMContent \
  enum ImpactRel : int                   \
  {                                      \
    ImpactNone = 0,                      \
    ImpactInput = 1,                     \
    ImpactOutput = 2                     \
  };                                     \
  enum Type : int                        \
  {                                      \
    TypeUnknown = 0,                     \
    TypeFile = 1,                        \
    TypeDocument = 2                     \
  };

#endif
