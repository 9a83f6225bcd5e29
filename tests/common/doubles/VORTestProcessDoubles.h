#ifndef VORTestProcessDoubles_H
#define VORTestProcessDoubles_H

// Stand-ins for what the host serves around a process: the process with its
// lock state, its jobs and job container, the user-interface services (a
// scripted question box) and the session refresh command (which counts its
// launches). The host services are found by name, so they are registered for
// the life of a VORTestHostScope.

#include "DUNMetaClass.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMJob.h"
#include "VORIWflCMMJobContainer.h"
#include "VORIWflCMMProcess.h"
#include "VORIWflUICommonServices.h"
#include "VORTestStubs.h"

#include <deque>
#include <string>
#include <vector>

class VORTestJob : public VORIWflCMMJob
{
  VOR_TEST_CLASS(VORTestJob, VORIWflCMMJob::MetaObject())

public:
  VORTestJob(int status, DUNUnicodeString modelText) : status(status), modelText(std::move(modelText)) {}

  HRESULT GetStatus(int& value) override
  {
    if (statusResult < 0) return statusResult;
    value = status;
    return S_OK;
  }
  HRESULT GetDocumentText(const DUNUnicodeString& name, DUNUnicodeString& text) override
  {
    requestedDocuments.push_back(name.str());
    if (documentResult < 0) return documentResult;
    text = name == "model.xml" ? modelText : DUNUnicodeString();
    return text.IsEmpty() ? S_FALSE : S_OK;
  }

  int status;
  DUNUnicodeString modelText;
  HRESULT statusResult = S_OK;
  HRESULT documentResult = S_OK;
  std::vector<std::string> requestedDocuments;
};
using VORTestJob_var = DUNVar<VORTestJob>;

class VORTestJobContainer : public VORIWflCMMJobContainer
{
  VOR_TEST_CLASS(VORTestJobContainer, VORIWflCMMJobContainer::MetaObject())

public:
  HRESULT GetJobs(DUNListValVORIWflCMMJob& list, boolean flag) override
  {
    lastFlag = flag;
    ++getJobsCalls;
    if (getJobsResult < 0) return getJobsResult;
    list = jobs;
    return getJobsResult;
  }
  HRESULT Refresh() override
  {
    ++refreshCalls;
    return refreshResult;
  }

  void Add(const VORTestJob_var& job) { jobs.Append(VORIWflCMMJob_var(job)); }

  DUNListValVORIWflCMMJob jobs;
  HRESULT getJobsResult = S_OK;
  HRESULT refreshResult = S_OK;
  int getJobsCalls = 0;
  int refreshCalls = 0;
  int lastFlag = -1;
};
using VORTestJobContainer_var = DUNVar<VORTestJobContainer>;

class VORTestProcess : public VORIWflCMMProcess
{
  VOR_TEST_CLASS(VORTestProcess, VORIWflCMMProcess::MetaObject())

public:
  explicit VORTestProcess(int lockState = 0) : lockState(lockState) {}

  HRESULT GetJobContainer(VORIWflCMMJobContainer_var& out) override
  {
    out = container;
    return container ? S_OK : S_FALSE;
  }
  HRESULT GetLockState(int& state) override
  {
    if (lockStateResult < 0) return lockStateResult;
    state = lockState;
    return S_OK;
  }
  HRESULT SetLockState(int state) override
  {
    lockState = state;
    storedStates.push_back(state);
    return S_OK;
  }

  // A job container holding one job of that status.
  VORTestJob_var AddJob(int status, const DUNUnicodeString& modelText = DUNUnicodeString())
  {
    if (!container) container = VORTestMake<VORTestJobContainer>();
    VORTestJob_var job = VORTestMake<VORTestJob>(status, modelText);
    container->Add(job);
    return job;
  }

  int lockState;
  HRESULT lockStateResult = S_OK;
  std::vector<int> storedStates;
  VORTestJobContainer_var container;
};
using VORTestProcess_var = DUNVar<VORTestProcess>;

// What the scripted question box was asked and will answer. Process-wide,
// because the library instantiates the services anew on every call.
struct VORTestUIScript
{
  struct Question
  {
    std::string text;
    std::string title;
    std::string details;
    int choices;
  };
  std::deque<HRESULT> answers;  // an exhausted script answers 0 (no choice)
  std::vector<Question> asked;
  std::vector<std::string> messages;  // "catalogue/title key/message key/first parameter"

  static VORTestUIScript& Get()
  {
    static VORTestUIScript script;
    return script;
  }
};

class VORTestUIServices : public VORIWflUICommonServices
{
  VOR_TEST_CLASS(VORTestUIServices, VORIWflUICommonServices::MetaObject())

public:
  HRESULT AskQuestion(const DUNUnicodeString& text, const DUNUnicodeString& title, const DUNUnicodeString& details,
                      const DUNListValDUNUnicodeString& choices) override
  {
    VORTestUIScript& script = VORTestUIScript::Get();
    script.asked.push_back({text.str(), title.str(), details.str(), choices.Size()});
    if (script.answers.empty()) return 0;
    const HRESULT answer = script.answers.front();
    script.answers.pop_front();
    return answer;
  }
  HRESULT ShowCatalogMessage(const DUNUnicodeString& catalogue, const DUNUnicodeString& titleKey,
                             const DUNUnicodeString& messageKey, const DUNListValDUNUnicodeString& parameters) override
  {
    VORTestUIScript::Get().messages.push_back(catalogue.str() + "/" + titleKey.str() + "/" + messageKey.str() + "/" +
                                              parameters[1].str());
    return S_OK;
  }
};

class VORTestRefreshCommand : public DUNBaseUnknown
{
  VOR_TEST_CLASS(VORTestRefreshCommand, nullptr)

public:
  static int& Launches()
  {
    static int launches = 0;
    return launches;
  }
  static DUNBaseUnknown* Launch()
  {
    ++Launches();
    return new (std::nothrow) VORTestRefreshCommand;
  }
};

// Registers the host's user-interface services and refresh command (each
// optional) until it ends, and resets the script.
class VORTestHostScope
{
public:
  explicit VORTestHostScope(bool withUIServices = true, bool withRefreshCommand = true)
  {
    VORTestUIScript::Get() = VORTestUIScript();
    VORTestRefreshCommand::Launches() = 0;
    if (withUIServices)
      DUNFillDictionary::RegisterFunctionCreation("VORWflUICommonServicesWrapper",
                                                  &DUNCreateInstance<VORTestUIServices>);
    if (withRefreshCommand) DUNRegistry::RegisterExternalObject("VORWflRefreshSessionCmd", &VORTestRefreshCommand::Launch);
  }

  VORTestUIScript& Script() const { return VORTestUIScript::Get(); }
  int Launches() const { return VORTestRefreshCommand::Launches(); }

private:
  DUNRegistrationScope _scope;
};

#endif
