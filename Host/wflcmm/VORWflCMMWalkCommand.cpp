/*
 * Lists a model by letting Lister follow the traversal and collect one line per visited object,
 * which Use writes out at the end. The indentation relies on the start and finish hooks being
 * called in pairs.
 */
#include "VORWflCMMWalkCommand.h"

#include "VORWflCMMCliMessage.h"
#include "VORWflCMMCliOutput.h"
#include "VORWflCMMTraverseBase.h"

#include <cstdio>

namespace
{
std::string Quoted(const std::string& text)
{
  std::string quoted = "\"";
  for (const char c : text)
  {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters where char
    // is signed. They pass unchanged, while a tab becomes \x09.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
    {
      quoted += '\\';
      quoted += c;
    }
    else if (u < 0x20 || u == 0x7F)
    {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", u);
      quoted += code;
    }
    else
      quoted += c;
  }
  return quoted + "\"";
}

// The inner flow of a container is walked between its two hooks, so the
// depth follows them.
class Lister final : public VORWflCMMTraverseBase
{
public:
  std::string text;

protected:
  HRESULT StartVisitObject(const DUNBaseUnknown_var& object) override
  {
    // Indents before the depth is raised: the workflow gets 0 spaces, an object within it 2, one
    // level further 4.
    text.append(2 * static_cast<size_t>(_depth), ' ');
    text += VORWflCMMKindOf(object);
    text += ' ';
    text += VORWflCMMCliMessage::Escape(VORWflCMMIdOf(object));
    text += ' ';
    text += Quoted(VORWflCMMNameOf(object));
    text += '\n';
    ++_depth;
    return S_OK;
  }
  HRESULT FinishVisitObject(const DUNBaseUnknown_var&) override
  {
    --_depth;
    return S_OK;
  }

private:
  int _depth = 0;
};
}  // namespace

VORWflCMMWalkCommand::VORWflCMMWalkCommand(CLI::App& program)
  : VORWflCMMModelCommand(program, "walk", "List the flow items of a model in execution order")
{
  _command->footer("One line per visited object, two spaces of indentation per level: kind, id and the quoted name.");
}

int VORWflCMMWalkCommand::Use(const VORWflCMMModelFile& model, std::FILE* out, std::ostream& err) const
{
  Lister lister;
  const HRESULT hr = lister.TraverseWorkFlow(model.workflow, nullptr);
  // Written before the walk's result is looked at, so a walk that fails still shows the lines
  // collected up to there.
  if (VORWflCMMWriteOut(out, lister.text, err) != 0) return 1;
  if (FAILED(hr))
  {
    VORWflCMMCliMessage::ReportFile(err, "cannot walk", model.shownPath, "nested deeper than the walk allows");
    return 1;
  }
  return 0;
}
