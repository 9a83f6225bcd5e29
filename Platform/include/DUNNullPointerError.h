#ifndef DUNNullPointerError_H
#define DUNNullPointerError_H

#include <stdexcept>

// Raised when a null interface pointer is dereferenced: the one error that may
// leave an operation.
class DUNNullPointerError : public std::logic_error
{
public:
  DUNNullPointerError() : std::logic_error("DUNNullPointerError: null interface pointer dereferenced") {}
};

#endif
