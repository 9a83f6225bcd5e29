// wflcmm: the command-line program of the workflow model library.
//
// Exit codes: 0 success, 1 a command failed or found problems (messages on
// standard error; "check" lists its findings on standard output), 2 the
// command line was not understood.
//
// A command is a class of its own (VORWflCMMCommand); adding one is adding
// it to the list below.

#include "VORWflCMMCliMessage.h"
#include "VORWflCMMExtensionCommand.h"
#include "VORWflCMMExtensionsCommand.h"
#include "VORWflCMMCheckCommand.h"
#include "VORWflCMMDotCommand.h"
#include "VORWflCMMFormatCommand.h"
#include "VORWflCMMInfoCommand.h"
#include "VORWflCMMSaveCommand.h"
#include "VORWflCMMWalkCommand.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <memory>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

extern "C" const char* VORWflCMMCommonVersion();

int main(int argc, char** argv)
{
  try
  {
    CLI::App program("Works with engineering workflow model documents.", "wflcmm");
    program.set_version_flag("--version", std::string(VORWflCMMCommonVersion()));
    program.require_subcommand(1);
    program.failure_message([](const CLI::App*, const CLI::Error& e) {
      return std::string(e.what()) + " (run with --help for more information)";
    });
    std::vector<std::unique_ptr<VORWflCMMCommand>> commands;
    commands.push_back(std::make_unique<VORWflCMMFormatCommand>(program));
    commands.push_back(std::make_unique<VORWflCMMExtensionsCommand>(program));
    commands.push_back(std::make_unique<VORWflCMMExtensionCommand>(program));
    commands.push_back(std::make_unique<VORWflCMMCheckCommand>(program));
    commands.push_back(std::make_unique<VORWflCMMWalkCommand>(program));
    commands.push_back(std::make_unique<VORWflCMMDotCommand>(program));
    commands.push_back(std::make_unique<VORWflCMMInfoCommand>(program));
    commands.push_back(std::make_unique<VORWflCMMSaveCommand>(program));

    try
    {
      program.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
      if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return program.exit(e);
      std::ostringstream message;
      program.exit(e, std::cout, message);
      VORWflCMMCliMessage::Report(std::cerr, message.str());
      return 2;
    }

    for (const std::unique_ptr<VORWflCMMCommand>& command : commands)
      if (command->IsChosen()) return command->Run(stdout, std::cerr);
    return 2;
  }
  catch (const std::exception& e)
  {
    VORWflCMMCliMessage::Report(std::cerr, std::string("internal error: ") + e.what());
    return 1;
  }
  catch (...)
  {
    VORWflCMMCliMessage::Report(std::cerr, "internal error");
    return 1;
  }
}
