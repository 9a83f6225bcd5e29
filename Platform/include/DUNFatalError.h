#ifndef DUNFatalError_H
#define DUNFatalError_H

// Stops the process for a broken internal invariant: writes the message, the
// source file and the line to standard error and aborts. The three pointers
// are reserved (pass null). Null texts are written as "(null)".
[[noreturn]] void DUNFatalError(const char* message, const void* reserved1, const void* reserved2,
                                const void* reserved3, const char* sourceFile, int line);

#endif
