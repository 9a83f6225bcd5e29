#ifndef DUNMetaClass_H
#define DUNMetaClass_H

// Class records and the registry: interface dictionaries, creation by name,
// extensions and external objects.
//
// Records are made on first use and never destroyed. Every registration goes
// through the functions below, at library load as well as at run time; while a
// DUNRegistrationScope is alive, what is registered (or withdrawn) is undone
// when the innermost scope ends, and a registration that replaced an earlier
// one restores it.

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "DUNBaseUnknown.h"

// Returns the interface pointer (as DUNBaseUnknown*) that serves an interface
// for `impl`: a new adapter (TIE) or `impl` itself (BOA).
using DUNAdapterCreateFn = DUNBaseUnknown* (*)(DUNBaseUnknown* impl);
// Returns a new object with one reference owned by the caller.
using DUNCreateFn = DUNBaseUnknown* (*)();
// Returns a new extension instance for the object it will extend.
using DUNExtensionCreateFn = DUNBaseUnknown* (*)(DUNBaseUnknown* extended);

class DUNMetaClass
{
public:
  enum Kind : int
  {
    Interface = 0,
    Implementation = 1,
    Extension = 2,
    Adapter = 3,
    LateType = 4,
  };

  const char* GetName() const { return _name.c_str(); }
  int GetKind() const { return _kind; }
  DUNMetaClass* GetBaseMeta() const { return _base; }
  const char* GetFrameworkName() const { return _framework.c_str(); }
  size_t GetInstanceSize() const { return _size; }
  // For interface records.
  const DUNIID* GetIID() const { return _iid; }
  // For extension records: the class names extended.
  std::vector<std::string> GetExtendedNames() const;

  // This record's name or that of one of its bases (records or interfaces).
  int IsAKindOf(const char* name) const;

  // An extension may extend several classes: every interface this extension
  // offers on a class it already extends is offered on `meta` as well.
  void SetExtensionOf(DUNMetaClass* meta);

  // Default creation of the instance, for extension registrations that bring none.
  void SetExtensionCreation(DUNExtensionCreateFn fn) { _extensionCreate = fn; }
  DUNExtensionCreateFn GetExtensionCreation() const { return _extensionCreate; }

  // Dictionary entries of this record (not inherited), in registration order.
  struct Entry
  {
    const DUNIID* iid;
    DUNAdapterCreateFn adapter;
  };
  std::vector<Entry> GetDictionary() const;

private:
  friend class DUNRegistryImpl;
  friend class DUNRegistry;
  friend class DUNQueryEngine;
  friend DUNMetaClass* fct_RetrieveMetaObject(const char*, int, DUNMetaClass*, const char*, const char*, size_t);
  friend DUNMetaClass* DUNInterfaceMetaObject(const DUNIID& iid);
  DUNMetaClass() = default;

  std::string _name;
  int _kind = Implementation;
  DUNMetaClass* _base = nullptr;
  std::string _framework;
  size_t _size = 0;
  const DUNIID* _iid = nullptr;
  std::vector<std::string> _extended;
  std::vector<Entry> _dict;
  DUNExtensionCreateFn _extensionCreate = nullptr;
  std::atomic<void*> _cache{nullptr};  // resolved queries, owned by the query engine
};

// Creates or finds a class record. kind: 1 implementation, 2 extension.
// extendedName "DUNNull" means none. An existing record is returned unchanged.
DUNMetaClass* fct_RetrieveMetaObject(const char* className, int kind, DUNMetaClass* baseMeta,
                                     const char* extendedName, const char* frameworkName,
                                     size_t instanceSize);
// The record of that name, or null.
DUNMetaClass* fct_FindMetaObject(const char* className);
// The record of an interface (kind 0), made on first use.
DUNMetaClass* DUNInterfaceMetaObject(const DUNIID& iid);

// Registers, in its constructor, one dictionary entry.
class DUNFillDictionary
{
public:
  // The class implements the interface through this adapter (flag: 1).
  DUNFillDictionary(DUNMetaClass* classMeta, DUNMetaClass* interfaceMeta, DUNAdapterCreateFn adapter,
                    void* reserved, int flag);
  // The extension offers the interface on the extended class (a registered
  // class, a base class name, or a late type name). `create` makes the
  // extension instance; when null, the extension record's default is used.
  DUNFillDictionary(DUNMetaClass* extensionMeta, DUNMetaClass* interfaceMeta, const char* extendedClassName,
                    DUNAdapterCreateFn adapter, DUNExtensionCreateFn create = nullptr);

  // A function that returns a new object of that class.
  static void RegisterFunctionCreation(const char* className, DUNCreateFn create);
};

// Run-time registration and withdrawal.
class DUNRegistry
{
public:
  static void RegisterCreation(const char* className, DUNCreateFn create);
  static DUNCreateFn FindCreation(const char* className);
  // Changes with every registry change: what was found before may be stale.
  static unsigned long long Generation();
  static void WithdrawCreation(const char* className);

  static void AddInterface(DUNMetaClass* classMeta, const DUNIID& iid, DUNAdapterCreateFn adapter);
  static void WithdrawInterface(DUNMetaClass* classMeta, const DUNIID& iid);

  static void AddExtension(DUNMetaClass* extensionMeta, const DUNIID& iid, const char* extendedName,
                           DUNAdapterCreateFn adapter, DUNExtensionCreateFn create);
  static void WithdrawExtension(DUNMetaClass* extensionMeta, const char* extendedName);

  // Named objects a host offers to DUNCreateExternalObject.
  static void RegisterExternalObject(const char* objectName, DUNCreateFn create);
  static void WithdrawExternalObject(const char* objectName);
};

// Undoes, when it ends, what was registered or withdrawn while it was the
// innermost scope. Scopes nest and must end in reverse order.
class DUNRegistrationScope
{
public:
  DUNRegistrationScope();
  ~DUNRegistrationScope();
  DUNRegistrationScope(const DUNRegistrationScope&) = delete;
  DUNRegistrationScope& operator=(const DUNRegistrationScope&) = delete;

private:
  void* _log;
};

// Creates an object of a registered class and answers it queried for `iid`,
// with one reference the caller owns. 0x80040154 for an unknown class name,
// 0x80004002 for an interface not offered, 0x8007000E when creation fails.
HRESULT DUNInstantiateComponent(const char* className, const DUNIID& iid, void** out);

// Creates a named object that a host registered, with one reference the caller
// owns, or null. No library is ever loaded.
DUNBaseUnknown* DUNCreateExternalObject(const char* objectName, void* reserved, const char* libraryName,
                                        void* reserved2);

// A late-typed object: it answers DUNBaseUnknown and the extensions registered
// for its type name, whatever the name.
class DUNObject : public DUNBaseUnknown
{
public:
  explicit DUNObject(const char* typeName, void* reserved = nullptr);
  DUNMetaClass* GetMetaObject() const override;

private:
  DUNMetaClass* _lateMeta;
};

// Creation helpers the registration statements use.
template <class Impl>
DUNBaseUnknown* DUNCreateInstance()
{
  return new (std::nothrow) Impl();
}

template <class Impl, class I>
DUNBaseUnknown* DUNCreateBoa(DUNBaseUnknown* impl)
{
  return static_cast<I*>(static_cast<Impl*>(impl));
}

template <class Ext>
DUNBaseUnknown* DUNCreateExtensionInstance(DUNBaseUnknown*)
{
  return new (std::nothrow) Ext();
}

// Declares, inside a class, its class record.
#define DUNDeclareClass                                                   \
public:                                                                   \
  static DUNMetaClass* MetaObject();                                      \
  static const char* ClassName() { return MetaObject()->GetName(); }      \
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }

// Defines the class record: kind 1 (implementation) or 2 (extension), the base
// record (an implementation class's, an interface's, or null) and the extended
// class name ("DUNNull" for none).
#define DUNImplementClass(Class, Kind, BaseMeta, ExtendedName)                                   \
  DUNMetaClass* Class::MetaObject()                                                              \
  {                                                                                              \
    static DUNMetaClass* const meta =                                                            \
        fct_RetrieveMetaObject(#Class, Kind, BaseMeta, ExtendedName, "VORWflCMMInterfaces",      \
                               sizeof(Class));                                                   \
    return meta;                                                                                 \
  }

#endif
