#ifndef DUNObjectData_H
#define DUNObjectData_H

// What an object keeps beside its reference count, made only when first needed:
// the interface pointers already answered, the adapters and extension
// instances it owns, and its weak-reference block.

#include <vector>

#include "DUNBaseUnknown.h"
#include "DUNMetaClass.h"

struct DUNObjectData
{
  struct Answer
  {
    const DUNIID* iid;
    DUNBaseUnknown* ptr;
  };
  struct Adapter
  {
    DUNAdapterCreateFn fn;
    DUNBaseUnknown* target;  // the object the adapter serves (the object or an extension)
    DUNBaseUnknown* adapter;
  };
  struct Extension
  {
    const DUNMetaClass* meta;
    DUNBaseUnknown* instance;
  };

  std::vector<Answer> answers;
  std::vector<Adapter> adapters;
  std::vector<Extension> extensions;
  DUNSysWeakRef* weak = nullptr;

  static DUNObjectData& Of(DUNBaseUnknown* o)
  {
    if (!o->_data) o->_data = new DUNObjectData;
    return *o->_data;
  }
  static void SetOuter(DUNBaseUnknown* ext, DUNBaseUnknown* outer) { ext->_outer = outer; }
};

#endif
