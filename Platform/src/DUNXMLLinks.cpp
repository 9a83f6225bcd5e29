#include "DUNXMLLinks.h"

#include <string>

#include "DUNEnv.h"
#include "DUNXMLService.h"

namespace DUNXMLLinks
{
bool direct = false;

namespace
{
const char* OrEmpty(const char* s) { return s ? s : ""; }

// What a direct read gives must be what the accessor gives: the same pointer,
// or "" for a null one.
bool SameText(const char* read, const char* given)
{
  return read ? read == given : (given && *given == 0);
}

bool SameAttribute(DUNXMLAttrPtr a)
{
  const pugi::xml_attribute x = DUNXMLAttr(a);
  return SameText(Read<const char*>(a, offsetof(AttrRecord, name)), x.name()) &&
         SameText(Read<const char*>(a, offsetof(AttrRecord, value)), x.value()) &&
         Read<DUNXMLAttrPtr>(a, offsetof(AttrRecord, nextAttribute)) == DUNXMLPtr(x.next_attribute());
}

bool SameNode(DUNXMLNodePtr n)
{
  const pugi::xml_node x = DUNXMLNode(n);
  if ((Read<uintptr_t>(n, offsetof(NodeRecord, header)) & kTypeMask) != static_cast<uintptr_t>(x.type()) ||
      !SameText(Read<const char*>(n, offsetof(NodeRecord, name)), x.name()) ||
      !SameText(Read<const char*>(n, offsetof(NodeRecord, value)), x.value()) ||
      Read<DUNXMLNodePtr>(n, offsetof(NodeRecord, parent)) != DUNXMLPtr(x.parent()) ||
      Read<DUNXMLNodePtr>(n, offsetof(NodeRecord, firstChild)) != DUNXMLPtr(x.first_child()) ||
      Read<DUNXMLNodePtr>(n, offsetof(NodeRecord, nextSibling)) != DUNXMLPtr(x.next_sibling()) ||
      Read<DUNXMLAttrPtr>(n, offsetof(NodeRecord, firstAttribute)) != DUNXMLPtr(x.first_attribute()))
    return false;
  for (pugi::xml_attribute a = x.first_attribute(); a; a = a.next_attribute())
    if (!SameAttribute(DUNXMLPtr(a))) return false;
  for (pugi::xml_node c = x.first_child(); c; c = c.next_sibling())
    if (!SameNode(DUNXMLPtr(c))) return false;
  return true;
}

// A document with every kind of node the service keeps or makes, parsed
// and built, compared record by record with what the accessors say.
bool Probe()
{
// Decided by the records themselves, not by the version: 1.13 to 1.15 lay
// them out alike, and a release that does not fails the comparison below.
#if defined(PUGIXML_COMPACT) || defined(PUGIXML_WCHAR_MODE)
  return false;
#else
  if (DUNGetEnv("DUNXML_ACCESSORS_ONLY")) return false;
  try
  {
    char text[] = "<!DOCTYPE a><a x=\"1\" y=\"\"><b/>t<![CDATA[c]]><d z=\"2\">u</d></a>";
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(text, sizeof text - 1, pugi::parse_default | pugi::parse_doctype)) return false;
    pugi::xml_node top = doc.document_element();
    pugi::xml_node made = top.append_child("made");
    made.append_attribute("m").set_value("v");
    made.append_child(pugi::node_pcdata).set_value("w");
    made.append_child(pugi::node_cdata).set_value("");
    pugi::xml_node holder = doc.append_child(pugi::node_element);  // nameless, as the holder of loose nodes
    // Moves as the service makes them: from the holder, and within one parent.
    Relink(DUNXMLPtr(holder.append_child("loose")), DUNXMLPtr(top));
    Relink(DUNXMLPtr(top.first_child()), DUNXMLPtr(top));
    std::string forward, backward;
    for (pugi::xml_node c = top.first_child(); c; c = c.next_sibling()) forward.append(OrEmpty(c.name())) += '/';
    for (pugi::xml_node c = top.last_child(); c; c = c.previous_sibling()) backward.append(OrEmpty(c.name())) += '/';
    if (forward != "//d/made/loose/b/" || backward != "b/loose/made/d///" || holder.first_child()) return false;
    if (std::strcmp(OrEmpty(Read<const char*>(DUNXMLPtr(made), offsetof(NodeRecord, name))), "made") != 0)
      return false;
    if ((Read<uintptr_t>(DUNXMLPtr(static_cast<pugi::xml_node&>(doc)), offsetof(NodeRecord, header)) & kTypeMask) !=
        pugi::node_document)
      return false;
    return SameNode(DUNXMLPtr(static_cast<pugi::xml_node&>(doc)));
  }
  catch (...)
  {
    return false;
  }
#endif
}
}  // namespace

void Verify()
{
  static const bool verified = [] {
    direct = Probe();
    return true;
  }();
  (void)verified;
}
}  // namespace DUNXMLLinks

bool DUNXMLUsesDirectReads()
{
  DUNXMLLinks::Verify();
  return DUNXMLLinks::direct;
}
