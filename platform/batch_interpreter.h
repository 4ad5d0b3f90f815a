// Runs Windows batch files (the subset of cmd's language that the suite's batch files use).
//
// Commands: echo (also echo off/on, echo.), rem, set (PATH with ';' turned into ':'), if [not]
// exist|defined|errorlevel|==, for %V in (literal list) do (with %~zV), cd, copy, del/erase,
// move, ren, mkdir/md, rmdir/rd, type, call, start, timeout, ping -n N localhost, exit, goto,
// pause, setlocal/endlocal, a bare drive letter (ignored), and programs. %VAR%, %0 to %9, %* and
// %~dp0 are expanded; text that comes from a variable or an argument is never read as an operator,
// so a file name cannot start a command. <, >, >>, 2>, 2>&1, |, &, && and || work as in cmd. '\' in
// path operands and program arguments becomes '/', and "X.exe" names the program X in the program
// folder or on PATH. Programs are started from argument vectors; no shell is involved.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct BatchOptions {
  std::filesystem::path
      programFolder;              // where program words are looked for first; empty: AppPath()
  std::filesystem::path workDir;  // the batch's first current folder; empty: ours
  int in = 0;                     // standard streams of the batch
  int out = 1;
  int err = 2;
};

// Runs the batch file with the arguments %1... and returns its exit code (the code given to
// exit, else the ERRORLEVEL at its end). A file that cannot be read gives a message on the
// error stream and 1. The interpreter never changes this process's current folder.
int runBatchFile(const std::filesystem::path& file, const std::vector<std::string>& args,
                 const BatchOptions& options = {});

// Runs one command line as "cmd /c" does; returns its exit code.
int runBatchLine(std::string_view line, const BatchOptions& options = {});

}  // namespace platform
