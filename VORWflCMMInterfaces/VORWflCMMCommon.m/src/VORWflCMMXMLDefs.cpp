// Every constant of the vocabulary, in this one translation unit so that
// their construction order is the order below: C++ initialises the dynamic
// statics of one translation unit in definition order, and the prefixed names
// need their prefix built first.

#include "VORWflCMMXMLDefs.h"

namespace
{
// Scheme and host of the two namespace URIs; frozen with the paths below.
const char kNamespaceHost[] = "http://www.nortavel.com";
}  // namespace

// Prefixes first: the prefixed names below are built from them.
const DUNUnicodeString VORWflCMMXMLDefs::NAMESPACE_CMM("wfcmm:");
// The colon is part of the prefix, so a name can be appended directly: "wfext:" and "Extension"
// give "wfext:Extension". The letters before the colon must stay the same as those in
// ATTRNAME_EXTENSIONNAMESPACE, which declares the prefix.
const DUNUnicodeString VORWflCMMXMLDefs::NAMESPACE_EXTENSION("wfext:");

// Element names.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_ACTIVITY("FlowItem");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_ACTIVITYCONFIG("ActivityConfig");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_ACTIVITYLIST("ActivityList");
// Not the same as ELEMNAME_ACTIVITY, whose text is "FlowItem"; the two cannot stand in for each
// other.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_ACTIVITY_TAG("Activity");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_APPDATA("AppData");
// Lower case, unlike ELEMNAME_VALUE with "Value". XML names are case-sensitive, so these are two
// different elements.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_APPDATA_VALUE("value");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_ATTRIBUTE("Attribute");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_ATTRIBUTES("Attributes");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_CHILDCONFIG("Configuration");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_CHILDCONFIGS("ChildConfigurations");
// VORWflCMMWorkflowPhysical looks for this container by name. It may be absent, but when present
// it must hold at least one FlowItem, or the read fails.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_CHILDREN("Children");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_CONTENTREF("ContentReference");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_CONTENTREFS("ContentReferences");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_DATAFLOW("DataFlow");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_DATAFLOWS("DataFlows");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_DESCRIPTION("Description");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_DISPLAYNAME("DisplayName");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_EXECUTIONCONFIG("ExecutionConfig");
// Shares its text with ELEMNAME_SFEXPRESSION, so a change to the element name has to be made in
// both.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_EXPRESSION("Expression");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_EXTENSION = NAMESPACE_EXTENSION + "Extension";
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_EXTENSIONCONFIG("ExtensionConfig");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_EXTENSION_IMPLEMENTATION("Implementation");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_EXTENSION_IMPLEMENTATIONS("Implementations");
// Same text as ELEMNAME_ACTIVITY. The tag does not tell the kinds of flow item apart; the physical
// workflow collects elements by this name and then goes by their xsi:type.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_FLOWITEM("FlowItem");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_GATEWAY("Gateway");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_GATEWAYCONFIG("GatewayConfig");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_GATEWAYS("Gateways");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_IMPLEMENTATION("Workflow");
// Same text as ELEMNAME_EXTENSION_IMPLEMENTATIONS, while the matching single elements differ:
// "Workflow" for ELEMNAME_IMPLEMENTATION and "Implementation" for the extension one.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_IMPLEMENTATIONS("Implementations");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_INTERFACE("Interface");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_INTERFACES("Interfaces");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_JAVACLASS("Class");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_LATETYPE("LateType");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_LIMIT("Limit");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_LONGDESCRIPTION("LongDescription");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_MESSAGE("Message");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_OUTERSUBFLOW("OuterSubflow");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_PARAMETER("Parameter");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_PARAMETERDATA("ParameterData");
// The text is "ParameterList", not the plural that the constant's name suggests.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_PARAMETERS("ParameterList");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_PAYLOAD("Payload");
// Carries the prefix and becomes "wfcmm:Process", whereas names such as "Workflow" and "FlowItem"
// are plain. A lookup by the full tag name has to include the prefix.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_PROCESS = NAMESPACE_CMM + "Process";
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_PROPERTIES("Properties");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_PROPERTY("Property");
// Begins in lower case, unlike its neighbours; the spelling is part of the document format and has
// to stay.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_REFERENCE("reference");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_REQUEST("Request");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_SEQUENCEFLOW("SequenceFlow");
// Container of the SequenceFlow elements. The physical workflow accepts a document without it and
// then reads no flows.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_SEQUENCEFLOWS("SequenceFlows");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_SFEXPRESSION("Expression");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_SHORTDESCRIPTION("ShortDescription");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_STEPCONFIG("StepConfig");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_STREAM("Stream");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_STREAMREF("StreamRef");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_STREAMREFS("StreamRefs");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_STREAMS("Streams");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_VALUE("Value");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_VARIABLE_AGGREGATE("AggregateVariable");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_VARIABLE_ARRAY("ArrayVariable");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_VARIABLE_SCALAR("ScalarVariable");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_VIEWDATA("ViewData");
// Same text as ELEMNAME_IMPLEMENTATION, so the tag alone cannot tell the two uses apart; the place
// in the document has to.
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_WORKFLOW("Workflow");
const DUNUnicodeString VORWflCMMXMLDefs::ELEMNAME_WORKFLOWCONFIG("WorkflowConfig");

// Attribute names.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_ACTIVEIMPLEMENTATIONID("activeImplementationID");
// Declares the prefix used in NAMESPACE_CMM. Both must spell "wfcmm" alike, or the prefixed names
// would use a prefix that is not bound.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_CMMNAMESPACE("xmlns:wfcmm");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_DATASUBTYPE("subtype");
// ATTRNAME_LIMITTYPE and ATTRNAME_TYPE have this text as well. All three are the plain "type"
// attribute and differ from "xsi:type", which selects the kind of flow item.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_DATATYPE("type");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_DESCRIPTION("description");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_DIMENSIONS("arraydim");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_DOMAIN("domain");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_EXTENSIONKIND("extensionKind");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_EXTENSIONLOADVERSION("extensionLoadVersion");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_EXTENSIONNAME("extensionName");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_EXTENSIONNAMESPACE("xmlns:wfext");
// Same text as ATTRNAME_EXTENSIONWRITTENVERSION. An XML element can have an attribute only once,
// so the two constants address a single value and not two.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_EXTENSIONVERSION("extensionWrittenVersion");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_EXTENSIONWRITTENVERSION("extensionWrittenVersion");
// Written by the physical workflow with the id of its first child and, on reading, looked up among
// the children just set. An id that names none of them is reported and does not fail the read.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_FIRSTCHILDID("firstChildID");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_FROMFLOWITEMID("fromFlowItemID");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_FROMPARAMETERID("fromParameterID");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_FROMSLICE("fromSlice");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_ID("id");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_INDEX("index");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_INTERFACEKIND("interfaceKind");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_ISOWNEDCONTENT("owned");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_JSCALLBACK("jsCallback");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_KEY("key");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_LANGUAGE("language");
// Ends in "Id", while "firstChildID" and "fromFlowItemID" end in "ID". Attribute names are
// case-sensitive, so the difference has to be kept.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_LASTID("lastId");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_LIMITTYPE("type");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_LOCALE("locale");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_MAINFLOWITEMID("mainFlowItemID");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_MESSAGETYPE("messageType");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_MODE("mode");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_NAME("name");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_NLSFILE("nlsFile");
// The text is "nlsID" although the constant says KEY; ATTRNAME_KEY is a separate attribute named
// "key".
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_NLSKEY("nlsID");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_ORIGIN("origin");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_PLATFORM("platform");
// Capitalised and with a "Flag" ending, like ATTRNAME_VISIBLE; neither text can be worked out from
// the constant's name.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_READONLY("ReadOnlyFlag");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_REFEXTENSIONNAME("refExtensionName");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_REFSTREAMNAME("refStreamName");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_REQUIRED("required");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_RESULT("result");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_SELECTED("selected");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_SELECTSTATE("selectState");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_SFEXECUTIONMODE("executionMode");
// An attribute in lower case; the element of ELEMNAME_SFEXPRESSION is "Expression" with a capital.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_SFEXPRESSION("expression");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_SHAREDLOADER("sharedLoader");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_SIZABLE("sizable");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_SOURCEFILENAME("sourceFilename");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_STREAMKIND("streamKind");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_SYNTAX("syntax");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TAG("tag");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TARGETFILENAME("targetFilename");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TESSELPARAMETERID("tesselId");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TESSELVARIABLESTRUCTURE("tesselStructure");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TESSELVARIABLETYPE("tesselType");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TOFLOWITEMID("toFlowItemID");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TOPARAMETERID("toParameterID");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TOSLICE("toSlice");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TRANSIENT("transient");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TYPE("type");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TYPELOADVERSION("typeLoadVersion");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_TYPEWRITTENVERSION("typeWrittenVersion");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_UNITS("units");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_VALUEERROR("error");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_VALUETYPE("valuetype");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_VERSION("version");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_VISIBLE("VisibleFlag");
// Binds the prefix that ATTRNAME_XSITYPE uses; the two have to agree on "xsi".
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_XSINAMESPACE("xmlns:xsi");
// CreateChild asks for the attribute by this literal name, prefix included. When it is missing the
// type comes back empty and the flow item is refused.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRNAME_XSITYPE("xsi:type");

// Fixed attribute values.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_ACTIVITYTYPE = NAMESPACE_CMM + "activityType";
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_FUNCTIONSTEPTYPE = NAMESPACE_CMM + "functionStepType";
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_GATEWAYTYPE = NAMESPACE_CMM + "gatewayType";
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_PROCESSSTEPTYPE = NAMESPACE_CMM + "processStepType";
// One of the five type values CreateChild knows. A further kind of flow item needs a constant here
// and a branch there, or its elements are refused as unknown.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_RUNSUBFLOWSTEPTYPE = NAMESPACE_CMM + "runSubFlowStepType";
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_LANGUAGE_CPP("cpp");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_LANGUAGE_JAVA("java");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_TESSELVARIABLEAGGREGATE("aggregate");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_TESSELVARIABLEARRAY("array");
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_TESSELVARIABLESCALAR("scalar");
// The host is turned into a string object first, because C++ cannot join a character array and a
// literal with a plus sign. Namespace URIs are compared character by character, so even a change
// of case would make it another namespace.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_CMMNAMESPACE =
    DUNUnicodeString(kNamespaceHost) + "/VORWflXMLModelNoTypesUQ";
// Shares the host with ATTRVAL_CMMNAMESPACE and differs in the path alone, which keeps the two
// namespaces distinct.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_EXTENSIONNAMESPACE =
    DUNUnicodeString(kNamespaceHost) + "/VORExeExtensionsNoTypesUQ";
// Fixed by the XML Schema standard and therefore written out in full instead of being built from
// kNamespaceHost.
const DUNUnicodeString VORWflCMMXMLDefs::ATTRVAL_XSINAMESPACE("http://www.w3.org/2001/XMLSchema-instance");
