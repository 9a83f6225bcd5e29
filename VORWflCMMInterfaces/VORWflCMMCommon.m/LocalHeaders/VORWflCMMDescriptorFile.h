#ifndef VORWflCMMDescriptorFile_H
#define VORWflCMMDescriptorFile_H

// Reading an extension's "descriptor.xml": what a definition and a library
// object share.

#include <cstdint>

#include "DUNResult.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionDescriptor.h"

// Descriptor files larger than this are refused unparsed.
inline constexpr uint64_t VORWflCMMMaxDescriptorBytes = 16u << 20;

// Parses the file at `path` and reads a new descriptor from its root through
// the process factory. `descriptor` receives the descriptor whenever one was
// made, also when its Read failed (`read` then holds that failure); the
// result is the first failure: no factory, a missing, oversized or malformed
// file, a descriptor the factory does not give, or the Read.
HRESULT VORWflCMMReadDescriptorFile(const DUNUnicodeString& path, VORIWflCMMExtensionDescriptor_var& descriptor);

#endif
