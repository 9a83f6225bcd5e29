#ifndef VORWflCMMCommand_H
#define VORWflCMMCommand_H

// One command of the program ("format", ...): it adds itself to the command
// line in its constructor, and runs when the user chose it. main.cpp keeps
// the list of commands; a new command is a new class and one line there.

#include <cstdio>
#include <ostream>

class VORWflCMMCommand
{
public:
  virtual ~VORWflCMMCommand() = default;

  // Whether the command line named this command.
  virtual bool IsChosen() const = 0;

  // 0 on success; 1 after messages on `err` (VORWflCMMCliMessage).
  virtual int Run(std::FILE* out, std::ostream& err) const = 0;
};

#endif
