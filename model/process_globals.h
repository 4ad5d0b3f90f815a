// The process-wide variables of the main program that start-up sets and the commands read.
#pragma once

#include <string>

#include "model/fixed_array.h"

namespace model {

// The program folder with a trailing "/".
extern std::string AppPath;
// The folder of the user's own files with a trailing "/": job queues, server profiles, host
// keys, libraries, saved defaults and job staging folders. The program folder until start-up
// points it into the user's data folder, as the program folder may be read-only and serves
// every user. The windows hand it down (model/user_folder.h).
extern std::string UserPath;
// This instance's scratch folder AppPath + "xj_stack_" + n.
extern std::string StackPath;
extern int MolMultiplicity;  // 1
extern int GamessNCpus;      // 1
extern std::string GamessNodes;
// While 1, the redraw, the Z-matrix updates, the atom list and the distance bonds do nothing.
extern int SuspendUpdates;
// "JP" or "EN": messages with two wordings use the Japanese one when "JP".
extern std::string Language;
// The lower-cased mode word of the command line and its arguments 1 .. 8 (entry 0 may be
// "-y").
extern std::string BatchMode;
extern FixedArray<std::string, 0, 8> BatchArgs;
// The user's login name (at most 128 characters) and its ASCII-safe form.
extern std::string UserName;
extern std::string UserNameAscii;
// The computer's name, at most 15 characters.
extern std::string ComputerName;
// The operating system's platform id; above 1 stands for the NT family, as here.
extern int PlatformId;
// Bond-detection factor (the main window's "Connect" field, 1.15 at start).
extern double BondFactor;
// The working folder at start (no trailing "/"), restored after temporary changes.
extern std::string WorkDir;

}  // namespace model
