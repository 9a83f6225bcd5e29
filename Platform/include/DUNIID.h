#ifndef DUNIID_H
#define DUNIID_H

// An interface identifier. Identifiers are compared by address: each interface
// has exactly one, defined inline in its declaration. `base` names the interface
// it derives from, so derivation can be walked without any registry.
struct DUNIID
{
  const char* name;
  const DUNIID* base;
};

// Number of derivation steps from `derived` up to `base`; -1 when unrelated.
constexpr int DUNIIDDistance(const DUNIID* derived, const DUNIID* base)
{
  int steps = 0;
  for (const DUNIID* p = derived; p; p = p->base, ++steps)
    if (p == base) return steps;
  return -1;
}

inline constexpr DUNIID IID_DUNBaseUnknown{"DUNBaseUnknown", nullptr};

#endif
