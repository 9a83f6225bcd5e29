/*
 * Copies the presentation of a property or parameter onto a copy of it: three labels and, for a
 * property, three flags. The source's labels are read first, then duplicated one by one with the
 * copy as their parent, and finally handed to the copy's presentation target together. S_FALSE
 * means that there was nothing to do, because the copy takes no presentation or the source is
 * neither kind of object.
 */
#include "VORWflCMMPresentationCopy.h"

#include "DUNGuard.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMProperty.h"

namespace
{
struct Labels
{
  VORIWflCMMIString_var displayName;
  VORIWflCMMIString_var shortDescription;
  VORIWflCMMIString_var longDescription;
};

// Returns false for a null member, which lets the caller try one interface after the other. The
// getters' results are ignored, so a label that cannot be had stays null and is skipped later.
template <class Member>
bool ReadLabels(Member* member, Labels& labels)
{
  if (!member) return false;
  member->GetDisplayName(labels.displayName);
  member->GetShortDescription(labels.shortDescription);
  member->GetLongDescription(labels.longDescription);
  return true;
}

// A new label holding the source's five fields, parented to `owner`.
HRESULT CopyLabel(VORIWflCMMFactory* factory, VORIWflCMMIString* source, DUNBaseUnknown* owner,
                  VORIWflCMMIString_var& label)
{
  // Stays null unless every step succeeds; a source without this label is a success.
  label = nullptr;
  if (!source) return S_OK;
  DUNBaseUnknown_var object;
  HRESULT hr = factory->CreateIString(object);
  if (FAILED(hr)) return hr;
  VORIWflCMMIString_var made = object;
  if (!made) return E_NOINTERFACE;
  using Get = HRESULT (VORIWflCMMIString::*)(DUNUnicodeString&);
  using Set = HRESULT (VORIWflCMMIString::*)(const DUNUnicodeString&);
  const std::pair<Get, Set> fields[] = {
      {&VORIWflCMMIString::GetDefaultText, &VORIWflCMMIString::SetDefaultText},
      {&VORIWflCMMIString::GetNlsFile, &VORIWflCMMIString::SetNlsFile},
      {&VORIWflCMMIString::GetNlsID, &VORIWflCMMIString::SetNlsID},
      {&VORIWflCMMIString::GetExtensionName, &VORIWflCMMIString::SetExtensionName},
      {&VORIWflCMMIString::GetExtensionVersion, &VORIWflCMMIString::SetExtensionVersion},
  };
  for (const auto& [get, set] : fields)
  {
    // Fresh for each field, so a getter that gives nothing cannot pass on the text of the field
    // before.
    DUNUnicodeString text;
    (source->*get)(text);
    hr = (made.get()->*set)(text);
    if (FAILED(hr)) return hr;
  }
  DUNBaseUnknown_var parent = owner;
  hr = made->SetParent(parent);
  if (FAILED(hr)) return hr;
  label = made;
  return S_OK;
}
}  // namespace

HRESULT VORWflCMMCopyPresentation(VORIWflCMMFactory* factory, DUNBaseUnknown* source, DUNBaseUnknown* copy)
{
  return DUNGuarded([&]() -> HRESULT {
    if (!factory || !source || !copy) return E_INVALIDARG;
    const VORIWflCMMPresentationTarget_var target = copy;
    if (!target) return S_FALSE;
    const VORIWflCMMProperty_var property = source;
    const VORIWflCMMParameter_var parameter = source;
    Labels from;
    if (!ReadLabels(property.get(), from) && !ReadLabels(parameter.get(), from)) return S_FALSE;

    // All three duplicates are made before the target is touched, so a failure leaves the copy
    // with the labels it had.
    Labels to;
    HRESULT hr = CopyLabel(factory, from.displayName, copy, to.displayName);
    if (SUCCEEDED(hr)) hr = CopyLabel(factory, from.shortDescription, copy, to.shortDescription);
    if (SUCCEEDED(hr)) hr = CopyLabel(factory, from.longDescription, copy, to.longDescription);
    if (FAILED(hr)) return hr;
    hr = target->TakeLabels(to.displayName, to.shortDescription, to.longDescription);
    // A parameter is finished here, since the flags are read from properties alone.
    if (FAILED(hr) || !property) return hr;

    // These values stand when a getter sets nothing: not required, not read-only, visible.
    boolean required = 0;
    boolean readOnly = 0;
    boolean visible = 1;
    property->IsRequired(required);
    property->IsReadOnly(readOnly);
    property->IsVisible(visible);
    hr = target->TakeFlags(required, readOnly, visible);
    return FAILED(hr) ? hr : S_OK;
  });
}
