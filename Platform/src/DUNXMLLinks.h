#ifndef DUNXMLLinks_H
#define DUNXMLLinks_H

// Reading pugixml's trees without calling into the library, and moving a
// node within one. Every pugixml
// accessor is out of line, and a walk makes several calls per node: they cost
// more than the walk itself. So the node and attribute records are read
// directly, as pugixml 1.13 to 1.15 lay them out (the default build: not
// compact, char text). Whether the library loaded at run time does so is checked once,
// on a document built for the purpose, before the first document of the
// service exists; when it does not, every read goes through the accessors.
// Private to the platform.

#include <pugixml.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#define DUNXML_PRIVATE __attribute__((visibility("hidden")))

using DUNXMLNodePtr = pugi::xml_node_struct*;
using DUNXMLAttrPtr = pugi::xml_attribute_struct*;

// A pugixml handle is exactly its node or attribute pointer.
static_assert(sizeof(pugi::xml_node) == sizeof(DUNXMLNodePtr) && std::is_trivially_copyable_v<pugi::xml_node>);
static_assert(sizeof(pugi::xml_attribute) == sizeof(DUNXMLAttrPtr) &&
              std::is_trivially_copyable_v<pugi::xml_attribute>);
inline pugi::xml_node DUNXMLNode(DUNXMLNodePtr p) { return std::bit_cast<pugi::xml_node>(p); }
inline DUNXMLNodePtr DUNXMLPtr(pugi::xml_node n) { return std::bit_cast<DUNXMLNodePtr>(n); }
inline pugi::xml_attribute DUNXMLAttr(DUNXMLAttrPtr p) { return std::bit_cast<pugi::xml_attribute>(p); }
inline DUNXMLAttrPtr DUNXMLPtr(pugi::xml_attribute a) { return std::bit_cast<DUNXMLAttrPtr>(a); }

namespace DUNXMLLinks
{
// The records as pugixml 1.13 has them; the header word holds the node type
// in its low bits. A null name or value reads as "".
struct NodeRecord
{
  uintptr_t header;
  const char* name;
  const char* value;
  DUNXMLNodePtr parent;
  DUNXMLNodePtr firstChild;
  DUNXMLNodePtr prevSiblingCyclic;
  DUNXMLNodePtr nextSibling;
  DUNXMLAttrPtr firstAttribute;
};
struct AttrRecord
{
  uintptr_t header;
  const char* name;
  const char* value;
  DUNXMLAttrPtr prevAttributeCyclic;
  DUNXMLAttrPtr nextAttribute;
};
inline constexpr uintptr_t kTypeMask = 15;

// Set once, by Verify, before any document of the service exists.
DUNXML_PRIVATE extern bool direct;

// Checks the layout (once; later calls return at once). Called before the
// first document is made.
DUNXML_PRIVATE void Verify();

// The field at `offset` of the record behind `p`, read from its bytes (the
// records are pugixml's own type, which it does not show).
template <class T>
inline T Read(const void* p, size_t offset)
{
  T v;
  std::memcpy(&v, static_cast<const char*>(p) + offset, sizeof v);
  return v;
}

// Every function below takes a node or attribute that is not null.
inline pugi::xml_node_type Type(DUNXMLNodePtr n)
{
  if (!direct) return DUNXMLNode(n).type();
  return static_cast<pugi::xml_node_type>(Read<uintptr_t>(n, offsetof(NodeRecord, header)) & kTypeMask);
}
inline const char* Name(DUNXMLNodePtr n)
{
  if (!direct) return DUNXMLNode(n).name();
  const char* s = Read<const char*>(n, offsetof(NodeRecord, name));
  return s ? s : "";
}
inline const char* Value(DUNXMLNodePtr n)
{
  if (!direct) return DUNXMLNode(n).value();
  const char* s = Read<const char*>(n, offsetof(NodeRecord, value));
  return s ? s : "";
}
inline DUNXMLNodePtr Parent(DUNXMLNodePtr n)
{
  if (!direct) return DUNXMLPtr(DUNXMLNode(n).parent());
  return Read<DUNXMLNodePtr>(n, offsetof(NodeRecord, parent));
}
inline DUNXMLNodePtr FirstChild(DUNXMLNodePtr n)
{
  if (!direct) return DUNXMLPtr(DUNXMLNode(n).first_child());
  return Read<DUNXMLNodePtr>(n, offsetof(NodeRecord, firstChild));
}
inline DUNXMLNodePtr NextSibling(DUNXMLNodePtr n)
{
  if (!direct) return DUNXMLPtr(DUNXMLNode(n).next_sibling());
  return Read<DUNXMLNodePtr>(n, offsetof(NodeRecord, nextSibling));
}
inline DUNXMLAttrPtr FirstAttribute(DUNXMLNodePtr n)
{
  if (!direct) return DUNXMLPtr(DUNXMLNode(n).first_attribute());
  return Read<DUNXMLAttrPtr>(n, offsetof(NodeRecord, firstAttribute));
}
inline DUNXMLAttrPtr NextAttribute(DUNXMLAttrPtr a)
{
  if (!direct) return DUNXMLPtr(DUNXMLAttr(a).next_attribute());
  return Read<DUNXMLAttrPtr>(a, offsetof(AttrRecord, nextAttribute));
}
inline const char* Name(DUNXMLAttrPtr a)
{
  if (!direct) return DUNXMLAttr(a).name();
  const char* s = Read<const char*>(a, offsetof(AttrRecord, name));
  return s ? s : "";
}
inline const char* Value(DUNXMLAttrPtr a)
{
  if (!direct) return DUNXMLAttr(a).value();
  const char* s = Read<const char*>(a, offsetof(AttrRecord, value));
  return s ? s : "";
}
// Writes a field of a record (see Read).
template <class T>
inline void Write(void* p, size_t offset, T v)
{
  std::memcpy(static_cast<char*>(p) + offset, &v, sizeof v);
}

// Moves `child` from wherever it is to the end of `parent`'s children, as
// pugixml's append_move links it (children: first child, each next sibling,
// and the first child's previous sibling being the last one). The caller has
// checked that the move is allowed, and that the records are read directly.
inline void Relink(DUNXMLNodePtr child, DUNXMLNodePtr parent)
{
  constexpr size_t kParent = offsetof(NodeRecord, parent), kFirst = offsetof(NodeRecord, firstChild),
                   kPrev = offsetof(NodeRecord, prevSiblingCyclic), kNext = offsetof(NodeRecord, nextSibling);
  if (DUNXMLNodePtr old = Read<DUNXMLNodePtr>(child, kParent))
  {
    const DUNXMLNodePtr prev = Read<DUNXMLNodePtr>(child, kPrev), next = Read<DUNXMLNodePtr>(child, kNext);
    Write(next ? next : Read<DUNXMLNodePtr>(old, kFirst), kPrev, prev);
    if (Read<DUNXMLNodePtr>(prev, kNext))
      Write(prev, kNext, next);
    else
      Write(old, kFirst, next);
  }
  Write(child, kParent, parent);
  Write<DUNXMLNodePtr>(child, kNext, nullptr);
  if (DUNXMLNodePtr head = Read<DUNXMLNodePtr>(parent, kFirst))
  {
    const DUNXMLNodePtr tail = Read<DUNXMLNodePtr>(head, kPrev);
    Write(tail, kNext, child);
    Write(child, kPrev, tail);
    Write(head, kPrev, child);
  }
  else
  {
    Write(parent, kFirst, child);
    Write(child, kPrev, child);
  }
}

// The attribute of that name (first match), or null; no allocation.
inline DUNXMLAttrPtr FindAttribute(DUNXMLNodePtr n, const char* name)
{
  for (DUNXMLAttrPtr a = FirstAttribute(n); a; a = NextAttribute(a))
  {
    const char* s = Name(a);
    if (s[0] == name[0] && std::strcmp(s, name) == 0) return a;
  }
  return nullptr;
}
}  // namespace DUNXMLLinks

#endif
