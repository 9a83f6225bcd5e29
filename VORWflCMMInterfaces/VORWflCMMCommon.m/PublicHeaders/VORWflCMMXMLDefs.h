/*
 * Gives code that reads or writes the model document one shared set of strings for tags, attribute
 * names and fixed values. A writer takes a constant to name what it creates; a reader passes the
 * same constant to the lookups of VORWflCMMXMLUtils, which compare tags exactly. A spelling
 * changed on one side only therefore raises no error: the lookup answers null or an empty list,
 * and the data looks absent. The constants hold no state that a call could change, so they need no
 * set-up call and no locking by their users.
 */
#ifndef VORWflCMMXMLDefs_H
#define VORWflCMMXMLDefs_H

// The vocabulary of the model document: every element name, attribute name
// and fixed attribute value that the library reads or writes, as process-wide
// constants. Readers and writers use these, never literals, so one name has
// one spelling.
//
// The texts are frozen: documents already written depend on them. The two
// namespace URIs are
//   ATTRVAL_CMMNAMESPACE        http://www.nortavel.com/VORWflXMLModelNoTypesUQ
//   ATTRVAL_EXTENSIONNAMESPACE  http://www.nortavel.com/VORExeExtensionsNoTypesUQ
// (docs/xml-vocabulary.md lists the whole vocabulary).
//
// Names are plain text to the document service (no namespace processing), so
// the prefixed names ("wfcmm:Process", "wfcmm:activityType", ...,
// "wfext:Extension") are single names; they are built as the prefix constant
// followed by the local name.
//
// Lifetime: built when the library is loaded, before any ordinary static
// initialisation of the program, and never destroyed: code that runs during
// another translation unit's static initialisation, or at unload, reads
// valid text.

#include "DUNUnicodeString.h"

// Each member is a const reference, so a user can neither change the text nor rebind the name, and
// the reference itself has nothing to destroy at unload. These lines only declare: a new name also
// needs its definition in one source file, or code that uses it will not link.
class VORWflCMMXMLDefs
{
public:
  // The class is a named scope for constants, reached as VORWflCMMXMLDefs::NAME; declaring a
  // variable of it does not compile.
  VORWflCMMXMLDefs() = delete;

  // Namespace prefixes, colon included.
  static const DUNUnicodeString& NAMESPACE_CMM;
  // A prefix has to be built before the names that contain it: "wfext:" followed by "Extension"
  // gives "wfext:Extension". Because names are plain text, a document that binds the same URI to
  // another prefix does not match these names.
  static const DUNUnicodeString& NAMESPACE_EXTENSION;

  // Element names.
  static const DUNUnicodeString& ELEMNAME_ACTIVITY;
  static const DUNUnicodeString& ELEMNAME_ACTIVITYCONFIG;
  static const DUNUnicodeString& ELEMNAME_ACTIVITYLIST;
  static const DUNUnicodeString& ELEMNAME_ACTIVITY_TAG;
  static const DUNUnicodeString& ELEMNAME_APPDATA;
  static const DUNUnicodeString& ELEMNAME_APPDATA_VALUE;
  // Singular and plural names are separate tags that differ by one letter, and both constants have
  // the same type. Swapping them compiles, and the lookup then finds nothing without reporting a
  // failure.
  static const DUNUnicodeString& ELEMNAME_ATTRIBUTE;
  static const DUNUnicodeString& ELEMNAME_ATTRIBUTES;
  static const DUNUnicodeString& ELEMNAME_CHILDCONFIG;
  static const DUNUnicodeString& ELEMNAME_CHILDCONFIGS;
  // A wrapper element is a level of its own, as in Workflow/Children/FlowItem[3]. The lookup
  // helpers search direct children only, so a reader steps into the wrapper first; asking the
  // Workflow element for a flow item held in the wrapper gives null.
  static const DUNUnicodeString& ELEMNAME_CHILDREN;
  static const DUNUnicodeString& ELEMNAME_CONTENTREF;
  static const DUNUnicodeString& ELEMNAME_CONTENTREFS;
  static const DUNUnicodeString& ELEMNAME_DATAFLOW;
  static const DUNUnicodeString& ELEMNAME_DATAFLOWS;
  static const DUNUnicodeString& ELEMNAME_DESCRIPTION;
  static const DUNUnicodeString& ELEMNAME_DISPLAYNAME;
  static const DUNUnicodeString& ELEMNAME_EXECUTIONCONFIG;
  static const DUNUnicodeString& ELEMNAME_EXPRESSION;
  static const DUNUnicodeString& ELEMNAME_EXTENSION;
  static const DUNUnicodeString& ELEMNAME_EXTENSIONCONFIG;
  static const DUNUnicodeString& ELEMNAME_EXTENSION_IMPLEMENTATION;
  static const DUNUnicodeString& ELEMNAME_EXTENSION_IMPLEMENTATIONS;
  static const DUNUnicodeString& ELEMNAME_FLOWITEM;
  static const DUNUnicodeString& ELEMNAME_GATEWAY;
  static const DUNUnicodeString& ELEMNAME_GATEWAYCONFIG;
  static const DUNUnicodeString& ELEMNAME_GATEWAYS;
  static const DUNUnicodeString& ELEMNAME_IMPLEMENTATION;
  static const DUNUnicodeString& ELEMNAME_IMPLEMENTATIONS;
  static const DUNUnicodeString& ELEMNAME_INTERFACE;
  static const DUNUnicodeString& ELEMNAME_INTERFACES;
  static const DUNUnicodeString& ELEMNAME_JAVACLASS;
  static const DUNUnicodeString& ELEMNAME_LATETYPE;
  static const DUNUnicodeString& ELEMNAME_LIMIT;
  static const DUNUnicodeString& ELEMNAME_LONGDESCRIPTION;
  static const DUNUnicodeString& ELEMNAME_MESSAGE;
  static const DUNUnicodeString& ELEMNAME_OUTERSUBFLOW;
  static const DUNUnicodeString& ELEMNAME_PARAMETER;
  static const DUNUnicodeString& ELEMNAME_PARAMETERDATA;
  static const DUNUnicodeString& ELEMNAME_PARAMETERS;
  static const DUNUnicodeString& ELEMNAME_PAYLOAD;
  // The tag includes its prefix, as in the path /wfcmm:Process/Workflow, where it is the root.
  // Looking for "Process" alone would not match it.
  static const DUNUnicodeString& ELEMNAME_PROCESS;
  static const DUNUnicodeString& ELEMNAME_PROPERTIES;
  static const DUNUnicodeString& ELEMNAME_PROPERTY;
  static const DUNUnicodeString& ELEMNAME_REFERENCE;
  static const DUNUnicodeString& ELEMNAME_REQUEST;
  static const DUNUnicodeString& ELEMNAME_SEQUENCEFLOW;
  static const DUNUnicodeString& ELEMNAME_SEQUENCEFLOWS;
  static const DUNUnicodeString& ELEMNAME_SFEXPRESSION;
  static const DUNUnicodeString& ELEMNAME_SHORTDESCRIPTION;
  static const DUNUnicodeString& ELEMNAME_STEPCONFIG;
  static const DUNUnicodeString& ELEMNAME_STREAM;
  static const DUNUnicodeString& ELEMNAME_STREAMREF;
  static const DUNUnicodeString& ELEMNAME_STREAMREFS;
  static const DUNUnicodeString& ELEMNAME_STREAMS;
  static const DUNUnicodeString& ELEMNAME_VALUE;
  static const DUNUnicodeString& ELEMNAME_VARIABLE_AGGREGATE;
  static const DUNUnicodeString& ELEMNAME_VARIABLE_ARRAY;
  static const DUNUnicodeString& ELEMNAME_VARIABLE_SCALAR;
  static const DUNUnicodeString& ELEMNAME_VIEWDATA;
  static const DUNUnicodeString& ELEMNAME_WORKFLOW;
  static const DUNUnicodeString& ELEMNAME_WORKFLOWCONFIG;

  // Attribute names.
  static const DUNUnicodeString& ATTRNAME_ACTIVEIMPLEMENTATIONID;
  static const DUNUnicodeString& ATTRNAME_CMMNAMESPACE;
  static const DUNUnicodeString& ATTRNAME_DATASUBTYPE;
  // The order of these declarations has no effect on a written document, since the canonical text
  // sorts each element's attributes by name. ReadAttributes compares its skip list exactly too, so
  // a name missing from that list comes back among the attributes read.
  static const DUNUnicodeString& ATTRNAME_DATATYPE;
  static const DUNUnicodeString& ATTRNAME_DESCRIPTION;
  static const DUNUnicodeString& ATTRNAME_DIMENSIONS;
  static const DUNUnicodeString& ATTRNAME_DOMAIN;
  static const DUNUnicodeString& ATTRNAME_EXTENSIONKIND;
  static const DUNUnicodeString& ATTRNAME_EXTENSIONLOADVERSION;
  static const DUNUnicodeString& ATTRNAME_EXTENSIONNAME;
  static const DUNUnicodeString& ATTRNAME_EXTENSIONNAMESPACE;
  static const DUNUnicodeString& ATTRNAME_EXTENSIONVERSION;
  static const DUNUnicodeString& ATTRNAME_EXTENSIONWRITTENVERSION;
  static const DUNUnicodeString& ATTRNAME_FIRSTCHILDID;
  static const DUNUnicodeString& ATTRNAME_FROMFLOWITEMID;
  static const DUNUnicodeString& ATTRNAME_FROMPARAMETERID;
  static const DUNUnicodeString& ATTRNAME_FROMSLICE;
  static const DUNUnicodeString& ATTRNAME_ID;
  // A value writes its index only when it is not empty, so a missing attribute stands for an empty
  // index. Units follow the same rule, and the error flag is written only when set.
  static const DUNUnicodeString& ATTRNAME_INDEX;
  static const DUNUnicodeString& ATTRNAME_INTERFACEKIND;
  static const DUNUnicodeString& ATTRNAME_ISOWNEDCONTENT;
  static const DUNUnicodeString& ATTRNAME_JSCALLBACK;
  static const DUNUnicodeString& ATTRNAME_KEY;
  static const DUNUnicodeString& ATTRNAME_LANGUAGE;
  static const DUNUnicodeString& ATTRNAME_LASTID;
  static const DUNUnicodeString& ATTRNAME_LIMITTYPE;
  static const DUNUnicodeString& ATTRNAME_LOCALE;
  static const DUNUnicodeString& ATTRNAME_MAINFLOWITEMID;
  static const DUNUnicodeString& ATTRNAME_MESSAGETYPE;
  static const DUNUnicodeString& ATTRNAME_MODE;
  static const DUNUnicodeString& ATTRNAME_NAME;
  static const DUNUnicodeString& ATTRNAME_NLSFILE;
  static const DUNUnicodeString& ATTRNAME_NLSKEY;
  static const DUNUnicodeString& ATTRNAME_ORIGIN;
  static const DUNUnicodeString& ATTRNAME_PLATFORM;
  static const DUNUnicodeString& ATTRNAME_READONLY;
  static const DUNUnicodeString& ATTRNAME_REFEXTENSIONNAME;
  static const DUNUnicodeString& ATTRNAME_REFSTREAMNAME;
  static const DUNUnicodeString& ATTRNAME_REQUIRED;
  static const DUNUnicodeString& ATTRNAME_RESULT;
  static const DUNUnicodeString& ATTRNAME_SELECTED;
  static const DUNUnicodeString& ATTRNAME_SELECTSTATE;
  static const DUNUnicodeString& ATTRNAME_SFEXECUTIONMODE;
  // An element constant has the same suffix. Only the ELEMNAME_ or ATTRNAME_ part tells them
  // apart, and the compiler accepts either one in a lookup.
  static const DUNUnicodeString& ATTRNAME_SFEXPRESSION;
  static const DUNUnicodeString& ATTRNAME_SHAREDLOADER;
  static const DUNUnicodeString& ATTRNAME_SIZABLE;
  static const DUNUnicodeString& ATTRNAME_SOURCEFILENAME;
  static const DUNUnicodeString& ATTRNAME_STREAMKIND;
  static const DUNUnicodeString& ATTRNAME_SYNTAX;
  static const DUNUnicodeString& ATTRNAME_TAG;
  static const DUNUnicodeString& ATTRNAME_TARGETFILENAME;
  static const DUNUnicodeString& ATTRNAME_TESSELPARAMETERID;
  static const DUNUnicodeString& ATTRNAME_TESSELVARIABLESTRUCTURE;
  static const DUNUnicodeString& ATTRNAME_TESSELVARIABLETYPE;
  static const DUNUnicodeString& ATTRNAME_TOFLOWITEMID;
  static const DUNUnicodeString& ATTRNAME_TOPARAMETERID;
  static const DUNUnicodeString& ATTRNAME_TOSLICE;
  static const DUNUnicodeString& ATTRNAME_TRANSIENT;
  static const DUNUnicodeString& ATTRNAME_TYPE;
  static const DUNUnicodeString& ATTRNAME_TYPELOADVERSION;
  static const DUNUnicodeString& ATTRNAME_TYPEWRITTENVERSION;
  static const DUNUnicodeString& ATTRNAME_UNITS;
  static const DUNUnicodeString& ATTRNAME_VALUEERROR;
  static const DUNUnicodeString& ATTRNAME_VALUETYPE;
  static const DUNUnicodeString& ATTRNAME_VERSION;
  static const DUNUnicodeString& ATTRNAME_VISIBLE;
  static const DUNUnicodeString& ATTRNAME_XSINAMESPACE;
  // Without namespace processing, a prefixed attribute is not found under its local name, so this
  // constant and ATTRNAME_TYPE cannot stand in for each other.
  static const DUNUnicodeString& ATTRNAME_XSITYPE;

  // Fixed attribute values.
  static const DUNUnicodeString& ATTRVAL_ACTIVITYTYPE;
  // A prefixed value such as "wfcmm:activityType" is one whole text; "activityType" alone is a
  // different value.
  static const DUNUnicodeString& ATTRVAL_FUNCTIONSTEPTYPE;
  static const DUNUnicodeString& ATTRVAL_GATEWAYTYPE;
  static const DUNUnicodeString& ATTRVAL_PROCESSSTEPTYPE;
  static const DUNUnicodeString& ATTRVAL_RUNSUBFLOWSTEPTYPE;
  // Booleans have no constants in this group. StringFromBoolean writes "true" for exactly 1 and
  // "false" otherwise, so 2 becomes "false"; BooleanFromString also accepts "yes" and "1".
  static const DUNUnicodeString& ATTRVAL_LANGUAGE_CPP;
  static const DUNUnicodeString& ATTRVAL_LANGUAGE_JAVA;
  // These three are attribute values; the tags for variables are the separate ELEMNAME_VARIABLE_
  // constants.
  static const DUNUnicodeString& ATTRVAL_TESSELVARIABLEAGGREGATE;
  static const DUNUnicodeString& ATTRVAL_TESSELVARIABLEARRAY;
  static const DUNUnicodeString& ATTRVAL_TESSELVARIABLESCALAR;
  // The namespace URIs (see above) and the XML Schema instance namespace.
  static const DUNUnicodeString& ATTRVAL_CMMNAMESPACE;
  // This is the URI text, while ATTRNAME_EXTENSIONNAMESPACE is an attribute name.
  static const DUNUnicodeString& ATTRVAL_EXTENSIONNAMESPACE;
  // The XML Schema standard fixes this URI, so it is not the library's to choose, unlike the two
  // above.
  static const DUNUnicodeString& ATTRVAL_XSINAMESPACE;
};

#endif
