/*
 * Holds the layout of the remote-job dialog as one constant table and hands it out as a read-only
 * view, so positions, captions, fixed list entries and start states are data. A control's name
 * links it to the rest of the dialog: the upload finds Charge, sendfchk and delchk by name, and
 * the monitoring code tests for names such as ls and bjobsl. Each string in kMonitorButtons
 * matches a row here, so such a name has to change in both places together. Captions may differ
 * from names: the bjobs button reads stat-a.
 */
#include "remote/forms/form_submit_job_rows.h"

#include "remote/queue_kind.h"

namespace remote {
namespace {

using ui::Kind;

// Empty: no charge given.
const char* const kCharges[] = {"", "3", "2", "1", "0", "-1", "-2", "-3"};
// The submit answer (quorva.x, see SubmitOutputFile) comes first; the rest are the job's own output
// files and queue scripts.
const char* const kCatFiles[] = {"quorva.x",   "quorva.o",  "quorva.e",
                                 "script.pbs", "script.sh", "script.sge"};

// A start state only: the control is on the window but takes no input until it is enabled. Flags
// are joined with |, so Queue starts both as a drop-down list and disabled, while a row without
// flags starts shown and enabled. The servers and default rows carry this flag together with kHid,
// so making them visible does not by itself make them usable.
constexpr unsigned kOff = ui::kDisabled;
// A hidden row must stay in the table even for queue kinds that do not show it, because its
// control is still read. uploadJob looks up sendfchk and delchk by name on each upload that gets
// that far, and MonitorClick takes the text of submitpath, getfn and catfn whichever button was
// pressed.
constexpr unsigned kHid = ui::kHidden;

// The four numbers are left, top, width and height. The renEdit row starts at 70 and is 115 wide,
// so it ends at 185; renok runs from 188 to 225, which is also where the profile list ends (70 +
// 155). Tops differ by kind so that controls on one line share a centre: a label at 12 with height
// 13, an edit at 8 with height 21 and a button at 7 with height 23 all centre on 18.5. The
// forgetKey button covers the place of Label7, so the two cannot both be read at once. Fields left
// off the end of a row take their defaults.
const ui::Row kRows[] = {
    // The profile and its fields; disabled until edit or admin mode.
    {Kind::Label, "LabelProfile", "", {8, 12, 40, 13}, "Profile"},
    {Kind::ComboBox, "ComboBoxProfile", "", {70, 8, 155, 21}, "", {}, ui::kDropDownList},
    // The rename edit and its OK sit over the profile list, which hides while a name is typed.
    {Kind::Edit, "renEdit", "", {70, 8, 115, 21}, "", {}, kHid},
    {Kind::Button, "renok", "", {188, 7, 37, 23}, "OK", {}, kHid},
    {Kind::Button, "New", "", {232, 7, 45, 23}, "New", {}, kOff},
    {Kind::Button, "Copyprof", "", {280, 7, 45, 23}, "Copy", {}, kOff},
    {Kind::Button, "Rename", "", {328, 7, 53, 23}, "Rename", {}, kOff},
    {Kind::Button, "Delete", "", {384, 7, 49, 23}, "Delete", {}, kOff},
    {Kind::Label, "LabelServer", "", {448, 12, 36, 13}, "Server"},
    {Kind::Button, "setserver", "", {488, 7, 41, 23}, "SET"},
    {Kind::Edit, "servers", "", {536, 8, 49, 21}, "", {}, kHid | kOff},
    {Kind::Button, "default", "", {588, 7, 53, 23}, "Default", {}, kHid | kOff},
    {Kind::Label, "Label2", "", {8, 40, 52, 13}, "Hostname"},
    {Kind::Edit, "EditHostname", "", {70, 36, 155, 21}, "", {}, kOff},
    {Kind::Button, "tunnel", "", {228, 35, 49, 23}, "tunnel", {}, kHid},
    {Kind::Label, "LabelLoginID", "", {8, 68, 52, 13}, "LoginID"},
    {Kind::Edit, "EditLoginID", "", {70, 64, 107, 21}, "", {}, kOff},
    {Kind::Label, "LabelPasswd", "", {184, 68, 40, 13}, "Passwd"},
    {Kind::Edit, "EditPasswd", "", {228, 64, 105, 21}, "", {}, kOff},
    {Kind::Button, "viewPass", "", {336, 63, 41, 23}, "View", {}, kHid},
    {Kind::Label, "LabelProgram", "", {8, 96, 52, 13}, "Program"},
    {Kind::ComboBox, "ComboBoxProgram", "", {70, 92, 123, 21}, "", {}, kOff},
    // Read-only: the program's kind, worked out from the entry above (UpdateProgramBase).
    {Kind::Edit, "ComboBoxProgramB", "", {196, 92, 73, 21}, "", {}, ui::kReadOnly},
    {Kind::Button, "edit", "", {272, 91, 41, 23}, "edit", {}, kHid},
    {Kind::Label, "LabelMethod", "", {8, 124, 52, 13}, "Method"},
    {Kind::ComboBox, "ComboBoxMethod", "", {70, 120, 243, 21}, "", {}, kOff},
    {Kind::Button, "mset", "", {316, 119, 37, 23}, "set", {}, kHid},
    {Kind::Label, "LabelQueue", "", {448, 40, 36, 13}, "Queue"},
    {Kind::ComboBox, "Queue", "", {488, 36, 97, 21}, "", kQueueKinds, ui::kDropDownList | kOff},
    {Kind::Label, "Labelport", "", {448, 68, 36, 13}, "port"},
    {Kind::Edit, "port", "", {488, 64, 49, 21}, "", {}, kOff},
    {Kind::Label, "LabelTimeout", "", {544, 68, 44, 13}, "timeout"},
    {Kind::Edit, "timeout", "", {592, 64, 49, 21}, "", {}, kOff},
    {Kind::Label, "Labelkey", "", {448, 96, 36, 13}, "key"},
    {Kind::Edit, "key", "", {488, 92, 97, 21}, "", {}, kOff},
    {Kind::Button, "Browse", "", {588, 91, 53, 23}, "Browse", {}, kOff},
    {Kind::Label, "LabelRemoteDir", "", {8, 152, 56, 13}, "RemoteDir"},
    {Kind::Edit, "exedir", "", {70, 148, 243, 21}, "", {}, kOff},
    {Kind::Label, "LabelSubPath", "", {316, 152, 44, 13}, "subPath", {}, kHid},
    {Kind::Edit, "submitpath", "", {364, 148, 77, 21}, "", {}, kHid},
    {Kind::Button, "forgetKey", "", {488, 119, 153, 23}, "Forget host key", {}, kHid},
    {Kind::Label, "LabelLocalID", "", {448, 128, 44, 13}, "LocalID:"},
    {Kind::Label, "Label7", "", {496, 128, 145, 13}},
    {Kind::Label, "LabelIDdir", "", {448, 152, 44, 13}, "IDdir :"},
    {Kind::Label, "Label19", "", {496, 152, 145, 13}},
    // Modes, the channel and the job.
    {Kind::Label, "LabelAdmin", "", {8, 180, 68, 13}, "Admin. mode"},
    {Kind::Button, "getput", "", {80, 175, 37, 23}, "ON"},
    {Kind::CheckBox, "advCheck", "", {124, 178, 72, 17}, "Advance"},
    {Kind::Label, "LabelTest", "", {200, 180, 24, 13}, "Test"},
    {Kind::Button, "sftptest", "", {228, 175, 45, 23}, "sftp"},
    {Kind::Button, "Putty", "", {276, 175, 45, 23}, "Putty"},
    {Kind::Label, "LabelJob", "", {336, 180, 24, 13}, "Job"},
    {Kind::Edit, "getfn", "", {364, 176, 121, 21}, "", {}, kHid},
    {Kind::CheckBox, "sendfchk", "", {488, 178, 49, 17}, "fchk", {}, kHid},
    {Kind::CheckBox, "delchk", "", {540, 178, 101, 17}, "Delete *.chk", {}, kHid},
    // Upload, submission and direct runs; retrieval.
    {Kind::Button, "send", "", {8, 204, 53, 23}, "send", {}, kHid},
    {Kind::Button, "sendrun", "", {70, 204, 47, 23}, "sendrun", {}, kHid},
    {Kind::Button, "run", "", {120, 204, 53, 23}, "run", {}, kHid},
    {Kind::Button, "sendsub", "", {176, 204, 57, 23}, "sendsub"},
    {Kind::Button, "bsub", "", {236, 204, 45, 23}, "bsub", {}, kHid},
    {Kind::CheckBox, "fchk", "", {288, 207, 57, 17}, "*.fchk", {}, kHid},
    {Kind::Label, "LabelCharge", "", {352, 209, 40, 13}, "Charge"},
    {Kind::ComboBox, "Charge", "", {396, 205, 45, 21}, "", kCharges, ui::kDropDownList},
    {Kind::Button, "get", "", {448, 204, 37, 23}, "get"},
    {Kind::ComboBox, "impBox", "", {488, 205, 97, 21}, "", {}, ui::kDropDownList},
    {Kind::Button, "impBut", "", {588, 204, 53, 23}, "import"},
    // Monitoring and control.
    {Kind::Button, "bjobs", "", {8, 232, 53, 23}, "stat-a"},
    {Kind::Button, "bjobsl", "", {70, 232, 47, 23}, "stat-s", {}, kHid},
    {Kind::Button, "lsload", "", {120, 232, 53, 23}, "stat", {}, kHid},
    {Kind::Button, "bhosts", "", {176, 232, 53, 23}, "stat-Q", {}, kHid},
    {Kind::Button, "nodes", "", {232, 232, 53, 23}, "nodes", {}, kHid},
    {Kind::Button, "psall", "", {288, 232, 45, 23}, "psall", {}, kHid},
    {Kind::Button, "ps", "", {336, 232, 37, 23}, "ps", {}, kHid},
    {Kind::Button, "top", "", {376, 232, 37, 23}, "top", {}, kHid},
    {Kind::Button, "grep_g", "", {416, 232, 53, 23}, "grep_g", {}, kHid},
    {Kind::Button, "tail_g", "", {472, 232, 53, 23}, "tail_g", {}, kHid},
    {Kind::Button, "ls", "", {8, 260, 37, 23}, "ls"},
    {Kind::Button, "cat", "", {48, 260, 37, 23}, "cat", {}, kHid},
    {Kind::ComboBox, "catfn", "", {88, 261, 97, 21}, "quorva.x", kCatFiles, kHid},
    {Kind::Button, "bkill", "", {192, 260, 53, 23}, "bkill"},
    {Kind::Edit, "jobno", "", {248, 261, 73, 21}},
    {Kind::Button, "kill", "", {324, 260, 45, 23}, "kill", {}, kHid},
    {Kind::Button, "bhist", "", {372, 260, 45, 23}, "bhist", {}, kHid},
    {Kind::Button, "bmgroup", "", {420, 260, 45, 23}, "bmgrp", {}, kHid},
    {Kind::Button, "bqueues", "", {468, 260, 45, 23}, "bque", {}, kHid},
    {Kind::Button, "uacct", "", {528, 260, 53, 23}, "uacct", {}, kHid},
    {Kind::Button, "thismonth", "", {584, 260, 57, 23}, "month", {}, kHid},
    // The terminal.
    {Kind::Memo, "MemoTerminal", "", {2, 309, 644, 235}, "", {}, ui::kReadOnly},
    {Kind::Button, "clearBut", "", {595, 284, 50, 23}, "clear"},
    {Kind::Button, "Quit", "", {8, 284, 57, 23}, "Quit"},
    {Kind::OpenDialog, "OpenDialog1"},
};

}  // namespace

// The view points at the table itself, which lives as long as the program, so a caller may keep it
// and must not free anything. The rows are const: what the user or the dialog changes later is
// held by the controls, and a second call gives the same start values again.
std::span<const ui::Row> SubmitJobRows() {
  // The span takes its length from the array, so adding or removing a row needs no count to be
  // changed.
  return kRows;
}

}  // namespace remote
