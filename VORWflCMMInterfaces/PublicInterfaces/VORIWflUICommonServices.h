#ifndef VORIWflUICommonServices_H
#define VORIWflUICommonServices_H

// The host's user-interface services: a question box and a message box from a
// message catalogue. This library only calls them, so every operation answers
// E_NOTIMPL until an implementation (or a test stand-in) overrides it.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// AskQuestion answers with the user's choice as its result (3: yes), not with
// a status; details and choices may be empty. ShowCatalogMessage builds the
// title and the message from the keys of the named message catalogue, the
// parameters filling the message.
#define DUN_OPS_VORIWflUICommonServices(OP)                                                                  \
  OP(DEFAULT, HRESULT, AskQuestion,                                                                          \
     (const DUNUnicodeString& text, const DUNUnicodeString& title, const DUNUnicodeString& details,          \
      const DUNListValDUNUnicodeString& choices),                                                            \
     (text, title, details, choices), )                                                                      \
  OP(DEFAULT, HRESULT, ShowCatalogMessage,                                                                   \
     (const DUNUnicodeString& catalogue, const DUNUnicodeString& titleKey, const DUNUnicodeString& messageKey, \
      const DUNListValDUNUnicodeString& parameters),                                                         \
     (catalogue, titleKey, messageKey, parameters), )
DUN_DECLARE_INTERFACE(VORIWflUICommonServices, DUNBaseUnknown)

#endif
