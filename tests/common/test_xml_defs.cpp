// The model document vocabulary: every constant with its exact, frozen text,
// and the reference table in docs/xml-vocabulary.md agreeing with it.

#include "VORWflCMMXMLDefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{
// Checks the constants of VORWflCMMXMLDefs against literal texts, first in the library itself and
// then in the reference document. ROW turns a constant's identifier into an entry with its name,
// its address and the expected text, and both tests walk the resulting table. The first test reads
// the real value through the pointer; the second uses only name and text, to find the matching row
// in docs/xml-vocabulary.md. A new constant therefore needs a row in the table, a higher count in
// the static_assert and a row in the document.
struct Constant
{
  // Made from the identifier by ROW, so it cannot differ from the constant that `value` points to.
  // It labels failures, reveals duplicates and forms the first column of the document row.
  const char* name;
  // An address and not a copy: the table may be set up before the constants in another source file
  // are constructed. The value is read only when a test runs.
  const DUNUnicodeString* value;
  // Written out by hand and not derived from the constant, so a change to the constant shows up as
  // a mismatch.
  const char* text;
};

// ROW(ATTRNAME_ID, "id") becomes {"ATTRNAME_ID", &VORWflCMMXMLDefs::ATTRNAME_ID, "id"}. A
// misspelled or removed constant already fails to compile.
#define ROW(constant, text) {#constant, &VORWflCMMXMLDefs::constant, text}
// Texts are not unique, so only the name identifies a row: ELEMNAME_ACTIVITY and ELEMNAME_FLOWITEM
// are both "FlowItem", and the two extension version attributes share "extensionWrittenVersion".
// Names can mislead as well: the text "Activity" belongs to ELEMNAME_ACTIVITY_TAG, and
// ELEMNAME_IMPLEMENTATION is "Workflow". Upper and lower case count, as in "ReadOnlyFlag" next to
// "required".
const Constant kConstants[] = {
    ROW(ELEMNAME_ACTIVITY, "FlowItem"),
    ROW(ELEMNAME_ACTIVITYCONFIG, "ActivityConfig"),
    ROW(ELEMNAME_ACTIVITYLIST, "ActivityList"),
    ROW(ELEMNAME_ACTIVITY_TAG, "Activity"),
    ROW(ELEMNAME_APPDATA, "AppData"),
    ROW(ELEMNAME_APPDATA_VALUE, "value"),
    ROW(ELEMNAME_ATTRIBUTE, "Attribute"),
    ROW(ELEMNAME_ATTRIBUTES, "Attributes"),
    ROW(ELEMNAME_CHILDCONFIG, "Configuration"),
    ROW(ELEMNAME_CHILDCONFIGS, "ChildConfigurations"),
    ROW(ELEMNAME_CHILDREN, "Children"),
    ROW(ELEMNAME_CONTENTREF, "ContentReference"),
    ROW(ELEMNAME_CONTENTREFS, "ContentReferences"),
    ROW(ELEMNAME_DATAFLOW, "DataFlow"),
    ROW(ELEMNAME_DATAFLOWS, "DataFlows"),
    ROW(ELEMNAME_DESCRIPTION, "Description"),
    ROW(ELEMNAME_DISPLAYNAME, "DisplayName"),
    ROW(ELEMNAME_EXECUTIONCONFIG, "ExecutionConfig"),
    ROW(ELEMNAME_EXPRESSION, "Expression"),
    ROW(ELEMNAME_EXTENSION, "wfext:Extension"),
    ROW(ELEMNAME_EXTENSIONCONFIG, "ExtensionConfig"),
    ROW(ELEMNAME_EXTENSION_IMPLEMENTATION, "Implementation"),
    ROW(ELEMNAME_EXTENSION_IMPLEMENTATIONS, "Implementations"),
    ROW(ELEMNAME_FLOWITEM, "FlowItem"),
    ROW(ELEMNAME_GATEWAY, "Gateway"),
    ROW(ELEMNAME_GATEWAYCONFIG, "GatewayConfig"),
    ROW(ELEMNAME_GATEWAYS, "Gateways"),
    ROW(ELEMNAME_IMPLEMENTATION, "Workflow"),
    ROW(ELEMNAME_IMPLEMENTATIONS, "Implementations"),
    ROW(ELEMNAME_INTERFACE, "Interface"),
    ROW(ELEMNAME_INTERFACES, "Interfaces"),
    ROW(ELEMNAME_JAVACLASS, "Class"),
    ROW(ELEMNAME_LATETYPE, "LateType"),
    ROW(ELEMNAME_LIMIT, "Limit"),
    ROW(ELEMNAME_LONGDESCRIPTION, "LongDescription"),
    ROW(ELEMNAME_MESSAGE, "Message"),
    ROW(ELEMNAME_OUTERSUBFLOW, "OuterSubflow"),
    ROW(ELEMNAME_PARAMETER, "Parameter"),
    ROW(ELEMNAME_PARAMETERDATA, "ParameterData"),
    ROW(ELEMNAME_PARAMETERS, "ParameterList"),
    ROW(ELEMNAME_PAYLOAD, "Payload"),
    ROW(ELEMNAME_PROCESS, "wfcmm:Process"),
    ROW(ELEMNAME_PROPERTIES, "Properties"),
    ROW(ELEMNAME_PROPERTY, "Property"),
    ROW(ELEMNAME_REFERENCE, "reference"),
    ROW(ELEMNAME_REQUEST, "Request"),
    ROW(ELEMNAME_SEQUENCEFLOW, "SequenceFlow"),
    ROW(ELEMNAME_SEQUENCEFLOWS, "SequenceFlows"),
    ROW(ELEMNAME_SFEXPRESSION, "Expression"),
    ROW(ELEMNAME_SHORTDESCRIPTION, "ShortDescription"),
    ROW(ELEMNAME_STEPCONFIG, "StepConfig"),
    ROW(ELEMNAME_STREAM, "Stream"),
    ROW(ELEMNAME_STREAMREF, "StreamRef"),
    ROW(ELEMNAME_STREAMREFS, "StreamRefs"),
    ROW(ELEMNAME_STREAMS, "Streams"),
    ROW(ELEMNAME_VALUE, "Value"),
    ROW(ELEMNAME_VARIABLE_AGGREGATE, "AggregateVariable"),
    ROW(ELEMNAME_VARIABLE_ARRAY, "ArrayVariable"),
    ROW(ELEMNAME_VARIABLE_SCALAR, "ScalarVariable"),
    ROW(ELEMNAME_VIEWDATA, "ViewData"),
    ROW(ELEMNAME_WORKFLOW, "Workflow"),
    ROW(ELEMNAME_WORKFLOWCONFIG, "WorkflowConfig"),
    ROW(ATTRNAME_ACTIVEIMPLEMENTATIONID, "activeImplementationID"),
    ROW(ATTRNAME_CMMNAMESPACE, "xmlns:wfcmm"),
    ROW(ATTRNAME_DATASUBTYPE, "subtype"),
    ROW(ATTRNAME_DATATYPE, "type"),
    ROW(ATTRNAME_DESCRIPTION, "description"),
    ROW(ATTRNAME_DIMENSIONS, "arraydim"),
    ROW(ATTRNAME_DOMAIN, "domain"),
    ROW(ATTRNAME_EXTENSIONKIND, "extensionKind"),
    ROW(ATTRNAME_EXTENSIONLOADVERSION, "extensionLoadVersion"),
    ROW(ATTRNAME_EXTENSIONNAME, "extensionName"),
    ROW(ATTRNAME_EXTENSIONNAMESPACE, "xmlns:wfext"),
    ROW(ATTRNAME_EXTENSIONVERSION, "extensionWrittenVersion"),
    ROW(ATTRNAME_EXTENSIONWRITTENVERSION, "extensionWrittenVersion"),
    ROW(ATTRNAME_FIRSTCHILDID, "firstChildID"),
    ROW(ATTRNAME_FROMFLOWITEMID, "fromFlowItemID"),
    ROW(ATTRNAME_FROMPARAMETERID, "fromParameterID"),
    ROW(ATTRNAME_FROMSLICE, "fromSlice"),
    ROW(ATTRNAME_ID, "id"),
    ROW(ATTRNAME_INDEX, "index"),
    ROW(ATTRNAME_INTERFACEKIND, "interfaceKind"),
    ROW(ATTRNAME_ISOWNEDCONTENT, "owned"),
    ROW(ATTRNAME_JSCALLBACK, "jsCallback"),
    ROW(ATTRNAME_KEY, "key"),
    ROW(ATTRNAME_LANGUAGE, "language"),
    ROW(ATTRNAME_LASTID, "lastId"),
    ROW(ATTRNAME_LIMITTYPE, "type"),
    ROW(ATTRNAME_LOCALE, "locale"),
    ROW(ATTRNAME_MAINFLOWITEMID, "mainFlowItemID"),
    ROW(ATTRNAME_MESSAGETYPE, "messageType"),
    ROW(ATTRNAME_MODE, "mode"),
    ROW(ATTRNAME_NAME, "name"),
    ROW(ATTRNAME_NLSFILE, "nlsFile"),
    ROW(ATTRNAME_NLSKEY, "nlsID"),
    ROW(ATTRNAME_ORIGIN, "origin"),
    ROW(ATTRNAME_PLATFORM, "platform"),
    ROW(ATTRNAME_READONLY, "ReadOnlyFlag"),
    ROW(ATTRNAME_REFEXTENSIONNAME, "refExtensionName"),
    ROW(ATTRNAME_REFSTREAMNAME, "refStreamName"),
    ROW(ATTRNAME_REQUIRED, "required"),
    ROW(ATTRNAME_RESULT, "result"),
    ROW(ATTRNAME_SELECTED, "selected"),
    ROW(ATTRNAME_SELECTSTATE, "selectState"),
    ROW(ATTRNAME_SFEXECUTIONMODE, "executionMode"),
    ROW(ATTRNAME_SFEXPRESSION, "expression"),
    ROW(ATTRNAME_SHAREDLOADER, "sharedLoader"),
    ROW(ATTRNAME_SIZABLE, "sizable"),
    ROW(ATTRNAME_SOURCEFILENAME, "sourceFilename"),
    ROW(ATTRNAME_STREAMKIND, "streamKind"),
    ROW(ATTRNAME_SYNTAX, "syntax"),
    ROW(ATTRNAME_TAG, "tag"),
    ROW(ATTRNAME_TARGETFILENAME, "targetFilename"),
    ROW(ATTRNAME_TESSELPARAMETERID, "tesselId"),
    ROW(ATTRNAME_TESSELVARIABLESTRUCTURE, "tesselStructure"),
    ROW(ATTRNAME_TESSELVARIABLETYPE, "tesselType"),
    ROW(ATTRNAME_TOFLOWITEMID, "toFlowItemID"),
    ROW(ATTRNAME_TOPARAMETERID, "toParameterID"),
    ROW(ATTRNAME_TOSLICE, "toSlice"),
    ROW(ATTRNAME_TRANSIENT, "transient"),
    ROW(ATTRNAME_TYPE, "type"),
    ROW(ATTRNAME_TYPELOADVERSION, "typeLoadVersion"),
    ROW(ATTRNAME_TYPEWRITTENVERSION, "typeWrittenVersion"),
    ROW(ATTRNAME_UNITS, "units"),
    ROW(ATTRNAME_VALUEERROR, "error"),
    ROW(ATTRNAME_VALUETYPE, "valuetype"),
    ROW(ATTRNAME_VERSION, "version"),
    ROW(ATTRNAME_VISIBLE, "VisibleFlag"),
    ROW(ATTRNAME_XSINAMESPACE, "xmlns:xsi"),
    ROW(ATTRNAME_XSITYPE, "xsi:type"),
    ROW(ATTRVAL_ACTIVITYTYPE, "wfcmm:activityType"),
    ROW(ATTRVAL_FUNCTIONSTEPTYPE, "wfcmm:functionStepType"),
    ROW(ATTRVAL_GATEWAYTYPE, "wfcmm:gatewayType"),
    ROW(ATTRVAL_PROCESSSTEPTYPE, "wfcmm:processStepType"),
    ROW(ATTRVAL_RUNSUBFLOWSTEPTYPE, "wfcmm:runSubFlowStepType"),
    ROW(ATTRVAL_LANGUAGE_CPP, "cpp"),
    ROW(ATTRVAL_LANGUAGE_JAVA, "java"),
    ROW(ATTRVAL_TESSELVARIABLEAGGREGATE, "aggregate"),
    ROW(ATTRVAL_TESSELVARIABLEARRAY, "array"),
    ROW(ATTRVAL_TESSELVARIABLESCALAR, "scalar"),
    ROW(ATTRVAL_CMMNAMESPACE, "http://www.nortavel.com/VORWflXMLModelNoTypesUQ"),
    ROW(ATTRVAL_EXTENSIONNAMESPACE, "http://www.nortavel.com/VORExeExtensionsNoTypesUQ"),
    ROW(ATTRVAL_XSINAMESPACE, "http://www.w3.org/2001/XMLSchema-instance"),
    ROW(NAMESPACE_CMM, "wfcmm:"),
    ROW(NAMESPACE_EXTENSION, "wfext:"),
};
#undef ROW

// Every constant the class declares appears once above.
static_assert(std::size(kConstants) == 145);

TEST(XMLDefsConstants, ExactTexts)
{
  std::set<std::string> names;
  for (const Constant& c : kConstants)
  {
    // EXPECT lets the loop go on, so one run reports all differing constants, each with its name.
    EXPECT_EQ(c.value->str(), c.text) << c.name;
    // Backs up the count of 145, which would still hold if one constant were listed twice and
    // another left out. insert returns false in `second` for a name that is already in the set.
    EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice in the table";
  }
}

// The root is found by cutting two parts off the data folder's path: /s/tests/data gives /s. This
// works on the text of the path alone, which is why the folder need not exist.
TEST(XMLDefsConstants, ReferenceTableListsEveryConstant)
{
  // The source tree, from the test data folder (which need not exist).
  const std::filesystem::path root = std::filesystem::path(VOR_TEST_DATA_DIR).parent_path().parent_path();
  std::ifstream in(root / "docs" / "xml-vocabulary.md");
  // Stops here when the document cannot be opened; otherwise every constant would be reported as
  // missing from it.
  ASSERT_TRUE(in) << "docs/xml-vocabulary.md";
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration. The default-constructed iterator marks the end of the stream.
  const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const Constant& c : kConstants)
  {
    // The row has to match to the character, with single blanks around the bars and backticks
    // around both cells. Padding the columns in the document to line them up would break the
    // match.
    const std::string row = std::string("| `") + c.name + "` | `" + c.text + "` |";
    // Looks for the row anywhere in the document, so the order of rows and their division into
    // several tables do not matter, and further columns may follow the text.
    EXPECT_NE(doc.find(row), std::string::npos) << row;
  }
}
}  // namespace
