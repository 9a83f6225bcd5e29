#ifndef DUNQueryEngine_H
#define DUNQueryEngine_H

// Resolves an interface query that the object has not answered before.
// A query for I on an object of class C is answered:
//  1. by C's own dictionary entry for I, else by that of the nearest base record;
//  2. else by an entry of C or a base record for an interface derived from I,
//     the nearest derivation first;
//  3. else by the object itself, when I is the interface of C's base record or
//     one of that interface's bases;
//  4. else by an extension registered for I on C's name or a base class name;
//  5. otherwise E_NOINTERFACE.
// What a class resolves to is cached per class record and dropped whenever the
// registry changes.

#include "DUNBaseUnknown.h"

class DUNQueryEngine
{
public:
  static HRESULT Resolve(DUNBaseUnknown* object, const DUNIID& iid, void** out);
};

#endif
