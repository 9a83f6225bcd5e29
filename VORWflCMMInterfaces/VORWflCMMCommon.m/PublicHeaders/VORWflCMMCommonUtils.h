#ifndef VORWflCMMCommonUtils_H
#define VORWflCMMCommonUtils_H

// Shared static helpers of the library: the library trace, unique
// identifiers, number checks and locale conversions, tokenising, navigation
// from a model object to its activity, workflow, process and jobs, the
// process lock that guards every edit while a job runs, the process-wide
// factory and the helpers reached through it, and a few preference and
// environment queries.
//
// No operation raises; failures are result codes (or false). The class holds
// no instance data. Process-wide items (the trace, the kept factory, the kept
// web extension handler, the test id counter) are made on first use and kept
// until the process ends.
//
// Trace. The library trace is on only when "VORWFLCMMACTIVATEDEBUG" holds a
// positive integer. The FIRST call of VORWflCMMTrace (or of any trace helper)
// in the process decides whether tracing can ever be on: if that call sees no
// positive value, the trace is built inactive and stays so for the life of
// the process, whatever the variable holds later. If the first call sees a
// positive value, later calls trace while the variable holds a value of at
// least 1 and are silent otherwise (so tracing can be paused and resumed,
// never switched on later). Lines go to standard output, named
// "VORWflCMMTrace", cut after 1024 characters.
//
// Callers trace their entry with VORWflCMMTraceCall("Class::Member"): it takes
// a literal, so an inactive call builds no string, and once the first call
// has found the trace inactive it does not even read the environment.

#include "DUNCallback.h"
#include "DUNInterface.h"
#include "DUNList.h"
#include "DUNResult.h"
#include "DUNTrace.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMActivity.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionHandler.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMJob.h"
#include "VORIWflCMMProcess.h"
#include "VORIWflCMMVariable.h"
#include "VORIWflCMMWorkflow.h"
#include "VORIWflUICommonServices.h"

#include <cstddef>

class VORWflCMMEvent;

class VORWflCMMCommonUtils
{
public:
  VORWflCMMCommonUtils() = delete;

  // ---- trace -----------------------------------------------------------------

  // The trace every operation writes its "Class::Member" line to: the active
  // trace while tracing is on, else a silent one (see the header comment for
  // when tracing is on). Both are built exactly once, also under concurrent
  // first calls. Reads the environment on every call.
  static DUNTrace& VORWflCMMTrace();

  // Whether a line written now would appear. Cheap: after a first call that
  // found the trace inactive, one atomic load and no environment read.
  static bool IsTraceActive();

  // Writes `qualifiedName` when tracing is on; null writes nothing.
  static void TraceCall(const char* qualifiedName);

  // ---- identifiers -----------------------------------------------------------

  // prefix + the 36 characters of a new platform unique identifier, "-" made
  // "_". When "VORWFL_ODT_ID" is defined (any value; read on every call), the
  // prefix + the decimal value of a process-wide counter that starts at 1 and
  // grows by one per call (test mode).
  static DUNUnicodeString GenUniqueIdentifier(const DUNUnicodeString& prefix);

  // ---- numbers ---------------------------------------------------------------

  // True when `text` is a number in the fixed "." form: optional leading "-",
  // digits (no two leading zeros), an optional fraction, an optional exponent
  // ("e"/"E", optional sign, digits); "e5" counts, "+5", ".", "1e", "00" do not.
  // `isInteger` becomes true only for a number without fraction and exponent.
  static bool CheckNumeric(const DUNUnicodeString& text, bool& isInteger);
  static bool CheckNumeric(const DUNUnicodeString& text);
  // CheckNumeric, or CheckNumeric after every user's decimal character
  // (DUNSysGetLocalDecimalChar, when not ".") became ".".
  static bool CheckNumericWithLocale(const DUNUnicodeString& text);
  // True when the text reads as a real whose magnitude rounded up is at most
  // 2147483647 and, with `nonNegative`, which is not below 0.
  static bool CheckForIntegerRange(const DUNUnicodeString& text, bool nonNegative);
  // Locale conversions between the internal "." form and the user's form,
  // done only when the user's decimal character is not "." and the text is a
  // number (CheckNumericWithLocale); other texts are copied. Display: every
  // "." becomes the user's character, "0" put before a leading one (",5" ->
  // "0,5"). Internal: the first user's character becomes "." unless it leads.
  // Always 0. Source and target may be one object.
  static HRESULT ConvertToDisplayNumber(const DUNUnicodeString& internal, DUNUnicodeString& display);
  static HRESULT ConvertToInternalNumber(const DUNUnicodeString& display, DUNUnicodeString& internal);

  // "[2,3]" gives 2, 3 (blanks and brackets ignored, tokens that do not read
  // as integers skipped). `sizes` is emptied first. 0, or 0x80004005 when no
  // size was found.
  static HRESULT ConvertArrayDimensionStringToInt(const DUNUnicodeString& text, DUNRawCollint& sizes);

  // Splits by the separator characters (the platform tokeniser's defaults when
  // empty); tokens are stripped of blanks; the walk ends at the first token
  // that is blank. `tokens` is emptied first. 0, or 0x80004005 when no token
  // was found.
  static HRESULT TokenizeString(const DUNUnicodeString& text, const DUNUnicodeString& separators,
                                DUNListValDUNUnicodeString& tokens);

  // A scheme (a letter, then letters, digits, "+", "-", "."), ":", and a "/"
  // somewhere after it. "C:/tmp" counts; "C:\tmp" does not.
  static bool IsUrl(const DUNUnicodeString& text);

  // ---- process lock ------------------------------------------------------------

  // Whether an edit of `object` may go on: 0 or 1 to go on, 0x80004004 to
  // refuse. 1 when the object is null or stands in no process, when its lock
  // state cannot be read, or when no user-interface services are available.
  // May ask the user and may launch the host's session refresh command.
  static HRESULT CheckProcessLock(DUNBaseUnknown* object);

  // ---- navigation ----------------------------------------------------------------

  // The activity the object belongs to. 0 when found, 0x80004005 when not,
  // 0x80070057 for a null object. `activity` is reset first.
  static HRESULT GetActivity(DUNBaseUnknown* object, VORIWflCMMActivity_var& activity);
  // The process above an activity (seen as a flow item: the parent of its
  // workflow) or above a workflow (by its domain). `process` is reset first.
  static HRESULT GetProcess(VORIWflCMMActivity* activity, VORIWflCMMProcess_var& process);
  static HRESULT GetProcess(VORIWflCMMWorkflow* workflow, VORIWflCMMProcess_var& process);

  // The parameter or property above a variable (through nested variables).
  // 0x8000FFFF for a null variable or one without parent; 0x80004005 when the
  // chain ends at an object of another kind.
  static HRESULT GetParameterOrProperty(VORIWflCMMVariable* variable, DUNBaseUnknown_var& owner);
  // The name of a variable, or when it has none that of its parameter or
  // property. 1 (and an empty name) when the object is no variable or the
  // name is empty.
  static HRESULT GetName(DUNBaseUnknown* object, DUNUnicodeString& name);

  // The first item whose id (VORIWflCMMObject::GetId) equals `id` exactly:
  // 0; 1 and a null item when there is none.
  static HRESULT FindFlowItemById(const DUNUnicodeString& id, const DUNListValVORIWflCMMFlowItem& items,
                                  VORIWflCMMFlowItem_var& item);

  // The ids of the object, of its flow-item parents upwards and, for a flow
  // item container, of its direct children (empty ids left out). `ids` is
  // emptied first. 0, or 0x80004005 for a null object.
  static HRESULT GetRelatedCompIds(DUNBaseUnknown* object, DUNListValDUNUnicodeString& ids);

  // ---- jobs ----------------------------------------------------------------------
  // A job runs while its status is not 5.

  // The process's jobs, after a refresh of its job container. `jobs` is
  // emptied first. 0x80070057 for a null process, 0x80004005 without a job
  // container; else the container's result.
  static HRESULT GetJobs(VORIWflCMMProcess* process, DUNListValVORIWflCMMJob& jobs);
  // The first running job: 0; 1 and null when none runs.
  static HRESULT GetRunningJob(VORIWflCMMProcess* process, VORIWflCMMJob_var& job);
  // Appends every running job: 0 when any, else 1.
  static HRESULT GetRunningJobs(VORIWflCMMProcess* process, DUNListValVORIWflCMMJob& jobs);
  // The "rootComponentId" of the job's "model.xml" when its root element is
  // "varko_Model": 0 (1 when the attribute is empty). Another root leaves `id`
  // unchanged: 1. 0x80004005 for a null job or an empty or unparsable
  // document; a failing document read is passed on.
  static HRESULT GetRootComponentIdFromJob(VORIWflCMMJob* job, DUNUnicodeString& id);
  // Whether a running job has as root component one of the related ids of
  // `object` (case ignored).
  static bool IsActivityRunning(VORIWflCMMProcess* process, DUNBaseUnknown* object);

  // ---- factory and services -----------------------------------------------------

  // The process-wide factory: made on the first call that finds it (a
  // late-typed object of that type name, seen as VORIWflCMMFactory) and kept;
  // null while the type has none. Meant to be set from the main thread.
  static VORIWflCMMFactory_var GetFactoryCreate(const DUNUnicodeString& factoryTypeName);
  // The kept factory, possibly null.
  static VORIWflCMMFactory_var GetFactory();
  // The factory's extension services; null without factory.
  static VORIWflCMMExtensionServices_var GetExtensionServices();
  // The host's user-interface services, looked up on every call; null when
  // the host offers none.
  static VORIWflUICommonServices_var GetUICommonServices();
  // The process-wide web extension handler, made from the first non-null
  // definition that yields one ("Handler", "win_b64", "web") and kept.
  static VORIWflCMMExtensionHandler_var GetFactoryWebExtensionHandler(VORIWflCMMExtensionDefinition* definition);
  // Empties the kept web handler's content (it stays kept). Always 0.
  static HRESULT EmptyFactoryWebExtensionHandler();

  // Subscribes `callback` of `subscriber` on `publisher` to every workflow
  // change event class and the digest event. 0x80070057 for a null
  // publisher, subscriber or callback.
  template <class S>
  static HRESULT RegisterForAllWorkflowEvents(DUNBaseUnknown* publisher, S* subscriber,
                                              void (S::*callback)(DUNBaseUnknown*, VORWflCMMEvent*, void*))
  {
    if (!publisher || !subscriber || !callback) return E_INVALIDARG;
    size_t count = 0;
    const char* const* names = WorkflowEventClassNames(count);
    for (size_t i = 0; i < count; ++i) AddCallback(publisher, subscriber, names[i], callback, nullptr);
    return S_OK;
  }
  // The event class names RegisterForAllWorkflowEvents subscribes to, in
  // order; `count` receives their number.
  static const char* const* WorkflowEventClassNames(size_t& count);

  // ---- preferences and environment ---------------------------------------------

  // 0 when "VORSED_TEST_MODEL" is defined; else 2 when "BRQ_ODT_OUT" is
  // undefined; else 2 when "ORVANTA_TESSEL_PLMCMM" is undefined or a non-zero
  // integer; else 0.
  static int GetPLMLevel();
  // Whether the web editor is chosen for the extension: needs
  // "ORVANTA_TESSEL_WEB_VALIDATION" defined, the calculator extension
  // (case ignored) and a non-zero "CalculatorEditorView" in the setting
  // repository "VORWflUISettings".
  static bool CheckExtensionEditorUIPreferenceSettingIsWeb(const DUNUnicodeString& extensionName);

  // ---- extension helpers ---------------------------------------------------------

  // The extension configuration of a configuration itself, an activity (the
  // main step of its workflow), a workflow (its main step) or a step.
  // 0 when found, else 0x80004005.
  static HRESULT GetExtensionConfig(DUNBaseUnknown* object, VORIWflCMMExtensionConfig_var& config);
  // The definition of the object's extension from the extension services.
  // 0 when found, else 0x80004005.
  static HRESULT GetExtensionDef(DUNBaseUnknown* object, VORIWflCMMExtensionDefinition_var& definition);
  // The definition's "cpp" implementation of the interface kind for
  // "win_b64". 0 when an object came back, else 0x80004005.
  static HRESULT GetExtensionInterface(VORIWflCMMExtensionDefinition* definition,
                                       const DUNUnicodeString& interfaceName, const DUNIID& iid,
                                       DUNBaseUnknown_var& object);
  // A new configuration of the definition's extension: name and version,
  // copies of its properties and parameters (parameters with fresh ids), its
  // reference model and its handler. 0 with the configuration; 0x80004005
  // for a null definition, no factory or no configuration; a negative result
  // of the handler's initialisation or of SetHandler (then no configuration).
  static HRESULT CreateExtensionConfig(VORIWflCMMExtensionDefinition* definition,
                                       VORIWflCMMExtensionConfig_var& config);

private:
  // The integer "CalculatorEditorView" of the named setting repository: 0, or
  // 0x80004005 and -1.
  static HRESULT GetPreferenceSettingValue(const DUNUnicodeString& repositoryName, int& value);
  // Writes `source` into a detached element and reads `target` from it.
  static HRESULT CopyObject(DUNBaseUnknown* source, DUNBaseUnknown* target);
};

// Writes the qualified member name to the library trace when tracing is on.
inline void VORWflCMMTraceCall(const char* qualifiedName)
{
  VORWflCMMCommonUtils::TraceCall(qualifiedName);
}

#endif
