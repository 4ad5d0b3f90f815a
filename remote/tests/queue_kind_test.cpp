/*
 * Checks what the remote dialog shows and sends for each queue kind. QueueKindChanges yields a
 * list of caption and visibility changes, which applied() replays onto a map so that the tests
 * compare the final state of the controls and not the list itself. MonitorCommandFor turns a
 * button name and a MonitorInputs into a route and a text, compared with tables of literal
 * commands. The later tests cover input that is refused or asked for, the routes other than the
 * usual remote one, the cut of the user filter and the folder list for turbomole.
 */
#include "remote/queue_kind.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "remote/shell_text.h"

namespace remote {
namespace {

// What a control looks like once the changes seen so far have been replayed on it.
struct State {
  std::string caption;
  bool visible = true;
};

// Every control starts visible with its name as caption; the changes are applied in order.
std::map<std::string, State> applied(const std::string& kind, bool advance, bool preset,
                                     const std::string& host = "hpc.example.org") {
  std::vector<ControlChange> changes;
  // The second option is the inverse of preset: applied(kind, false, false) passes true there,
  // which is the own-profiles case of the tables below.
  QueueKindChanges(kind, {advance, !preset, host}, changes);
  std::map<std::string, State> states;
  for (const auto& c : changes) {
    // The first change that names a control creates its entry in the starting state. Later ones
    // find that entry, so the last change wins, and a change without a caption or without a
    // visibility leaves that half as it was.
    auto [it, added] = states.try_emplace(c.name, State{c.name, true});
    if (c.visible) it->second.visible = *c.visible;
    if (c.caption) it->second.caption = *c.caption;
  }
  return states;
}

// The order here is the order of the names in the advanced and basic strings below, so a name
// added or moved here means editing those strings too.
constexpr const char* kProbed[] = {"bjobsl", "lsload", "bhosts",   "nodes", "bsub",
                                   "kill",   "grep_g", "tail_g",   "bhist", "bmgroup",
                                   "uacct",  "mset",   "sftptest", "send",  "fchk"};

// Joins the visible probed names with single blanks. A control that no change mentions counts as
// visible, so a button that should be hidden must be hidden by an explicit change.
std::string visibleOf(const std::map<std::string, State>& states) {
  std::string names;
  for (const char* name : kProbed) {
    const auto it = states.find(name);
    if (it == states.end() || it->second.visible)
      names += std::string(names.empty() ? "" : " ") + name;
  }
  return names;
}

TEST(QueueKind, CaptionsAndVisibilityForEveryKindAdvanceAndPreset) {
  struct Case {
    const char* kind;
    const char* captions;  // bjobs bjobsl lsload bhosts nodes sendsub bsub bkill kill
    const char* advanced;  // visible with "Advance"
    const char* basic;     // visible without it, own profiles ("SET" shown)
  };
  // A word equal to the control's own name, such as lsload in the NQS captions, is met either by
  // no caption change at all or by one that sets that same text.
  const Case cases[] = {
      {"PBS", "stat-a stat-s stat stat-Q nodes sendsub qsub qdel kill",
       "bjobsl lsload bhosts nodes bsub kill grep_g tail_g sftptest send fchk", "sftptest send"},
      {"NQS", "stat stat-a lsload bhosts nodes sendsub qsub qdel kill",
       "bjobsl bsub kill grep_g tail_g sftptest send fchk", "sftptest send"},
      {"T2SUB", "stat-a stat-s stat stat-Q group sendsub qsub qdel kill",
       "bjobsl lsload bhosts nodes bsub kill grep_g tail_g sftptest send fchk",
       "bsub sftptest send"},
      {"SGE", "stat-a stat-f stat host-q qhost sendsub qsub qdel kill",
       "bjobsl lsload bhosts nodes bsub kill grep_g tail_g sftptest send fchk", "sftptest send"},
      {"LSF", "Jobs bjobsl lsload bhosts nodes submit bsub cancl kill",
       "bjobsl lsload bhosts nodes bsub kill grep_g tail_g bhist bmgroup sftptest send fchk",
       "sftptest send"},
      {"SLURM", "Jobs bjobsl sinfo sque nodes submit sbat cancl kill",
       "lsload bhosts nodes bsub kill grep_g tail_g sftptest send fchk", "sftptest send"},
      {"ST", "systat stjobs -n100 -ll nodes stsub bsub stkill strm",
       "bjobsl lsload bhosts nodes kill grep_g tail_g", "bjobsl lsload bhosts"},
      {"llsubmit", "llq -h100 llstat bhosts nodes llsubmit bsub llcancel llrm",
       "bjobsl lsload nodes bsub kill grep_g tail_g mset sftptest send fchk",
       "bjobsl lsload bsub mset sftptest send"},
  };
  // Captions are matched by position, so this order must stay that of the words in Case::captions.
  // For ST, "-n100" is the caption of lsload and "-ll" that of bhosts, two words for two controls.
  const char* captioned[] = {"bjobs",   "bjobsl", "lsload", "bhosts", "nodes",
                             "sendsub", "bsub",   "bkill",  "kill"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto advanced = applied(c.kind, true, false);
    std::string captions;
    for (const char* name : captioned) {
      const auto it = advanced.find(name);
      // A control without any change still shows its name, the caption it started with.
      captions +=
          (captions.empty() ? "" : " ") + (it == advanced.end() ? name : it->second.caption);
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(visibleOf(advanced), c.advanced);
    EXPECT_EQ(visibleOf(applied(c.kind, false, false)), c.basic);
    // With the preset profile set, grep_g and tail_g stay without "Advance".
    const auto preset = applied(c.kind, false, true);
    // at() throws when no change names the control, so this asks for an explicit change and not
    // just for a button nobody hid. The basic lists hold neither name, so it is the preset flag
    // that brings the two back.
    EXPECT_TRUE(preset.at("grep_g").visible && preset.at("tail_g").visible);
    // The job number is emptied and the port and key fields are shown for every kind.
    EXPECT_EQ(advanced.at("jobno").caption, "");
    EXPECT_TRUE(advanced.at("port").visible && advanced.at("Browse").visible);
  }
}

// The accounting buttons need three things at once: a kind that has them, "Advance", and a host
// that is localhost in whatever case. With the default host of applied(), uacct is missing from
// the advanced lists above.
TEST(QueueKind, AccountingButtonsFollowTheHostAndAnUnknownKindKeepsCaptions) {
  for (const char* host : {"localhost", "LocalHost"}) {
    SCOPED_TRACE(host);
    EXPECT_TRUE(applied("SLURM", true, false, host).at("uacct").visible);
    EXPECT_TRUE(applied("LSF", true, false, host).at("thismonth").visible);
    EXPECT_FALSE(applied("PBS", true, false, host).at("uacct").visible);
    EXPECT_FALSE(applied("SLURM", false, false, host).at("uacct").visible);
  }
  std::vector<ControlChange> changes;
  EXPECT_EQ(QueueKindChanges("Condor", {true, true, "h"}, changes), -1);
  // An unknown kind may still change visibility, but the only caption it may touch is that of
  // jobno.
  for (const auto& c : changes) EXPECT_TRUE(!c.caption || c.name == "jobno") << c.name;
  // The return value tells the kinds apart: 6 for SLURM against -1 for a name that is not known.
  // The vector still comes from the call before, so only the return value is checked here.
  EXPECT_EQ(QueueKindChanges("SLURM", {true, true, "h"}, changes), 6);
}

// Each input has a value of its own, so an expected command shows which field it was built from:
// user1 comes from the filter, alice from the login and 42 from the job number. The submit path
// ends in a slash because the program name is put directly behind it.
MonitorInputs inputs(const std::string& kind, bool admin) {
  MonitorInputs in;
  in.kind = kind;
  in.admin = admin;
  in.submitPath = "/opt/bin/";
  in.userFilter = "user1";
  in.jobNo = "42";
  in.login = "alice";
  in.programBase = "g09";
  in.jobName = "h2o";
  in.catFile = "quorva.x";
  in.remoteDirParts = {"user1", "g09", "h2o"};
  return in;
}

// The comparison is exact down to blanks: the NQS admin form of bjobs ends in one, while its
// bjobsl does not. Commands for the remote shell carry the job number in quotes, those for the
// site client carry it bare, as in "stkill -V 42".
TEST(QueueKind, EveryButtonsCommandForEveryKindInUserAndAdminForm) {
  struct Case {
    const char* kind;
    const char* button;
    const char* user;   // "site:" for the site client, "" for no command
    const char* admin;  // "=" the same as the user's
  };
  // Kept apart from the table because both forms need it: admin as it stands, user with the grep
  // for user1 behind it.
  const char* slurmList = "/opt/bin/squeue -h -o \"%.7i %.9P %.15j %.8u %.2t %.10M %.6D %R\"";
  const Case cases[] = {
      {"PBS", "bjobs", "/opt/bin/qstat -a | grep 'user1'", "/opt/bin/qstat -a"},
      {"T2SUB", "bjobs", "/opt/bin/qstat -a | grep 'user1'", "/opt/bin/qstat -a"},
      {"SGE", "bjobs", "/opt/bin/qstat -s a | grep 'user1'", "/opt/bin/qstat -s a"},
      {"NQS", "bjobs", "/opt/bin/qstat | grep 'user1'", "/opt/bin/qstat "},
      {"LSF", "bjobs", "/opt/bin/bjobs", "="},
      {"SLURM", "bjobs", "", ""},  // filled below
      {"ST", "bjobs", "site:stsystat", "="},
      {"llsubmit", "bjobs", "llq '42'", "="},
      {"PBS", "bjobsl", "/opt/bin/qstat -s | grep -e 'user1' -e 'Job run'", "/opt/bin/qstat -s"},
      {"SGE", "bjobsl", "/opt/bin/qstat -f | grep -e 'user1'", "/opt/bin/qstat -f"},
      {"NQS", "bjobsl", "/opt/bin/qstat", "="},
      {"LSF", "bjobsl", "/opt/bin/bjobs -l", "/opt/bin/bjobs -l -u all"},
      {"SLURM", "bjobsl", "", "="},
      {"ST", "bjobsl", "site:stjobs -h 10", "="},
      {"llsubmit", "bjobsl", "llq '42'", "="},
      {"PBS", "lsload", "/opt/bin/qstat | grep 'user1'", "/opt/bin/qstat"},
      {"NQS", "lsload", "/opt/bin/qstat | grep 'user1'", "/opt/bin/qstat"},
      {"LSF", "lsload", "/opt/bin/lsload", "="},
      {"SLURM", "lsload", "/opt/bin/sinfo -s", "="},
      {"ST", "lsload", "site:stjobs -h 100", "="},
      {"llsubmit", "lsload", "llstat", "="},
      {"PBS", "bhosts", "/opt/bin/qstat -Q", "="},
      {"SGE", "bhosts", "/opt/bin/qhost -q", "="},
      {"NQS", "bhosts", "/opt/bin/qstat -b", "="},
      {"LSF", "bhosts", "/opt/bin/bhosts", "="},
      {"SLURM", "bhosts", "/opt/bin/squeue", "="},
      {"ST", "bhosts", "site:stjobs -ll", "="},
      {"llsubmit", "bhosts", "", "="},
      {"PBS", "nodes", "/opt/bin/pbsnodes -a", "="},
      {"T2SUB", "nodes", "t2group", "="},
      {"SGE", "nodes", "/opt/bin/qhost", "="},
      {"SLURM", "nodes", "/opt/bin/sinfo -N -l", "="},
      {"LSF", "nodes", "", "="},
      {"PBS", "bkill", "/opt/bin/qdel '42'", "="},
      {"SGE", "bkill", "/opt/bin/qdel '42'", "="},
      {"T2SUB", "bkill", "/opt/bin/qdel -W force '42'", "="},
      {"LSF", "bkill", "/opt/bin/bkill '42'", "="},
      {"SLURM", "bkill", "/opt/bin/scancel '42'", "="},
      {"ST", "bkill", "site:stkill -V 42", "="},
      {"llsubmit", "bkill", "llcancel -V '42'", "="},
      {"SGE", "kill", "kill '42'", "="},
      {"ST", "kill", "site:strm -V 42", "="},
      {"llsubmit", "kill", "llrm '42'", "="},
      {"PBS", "psall", "ps -eaf", "="},
      {"PBS", "ps", "ps -f -u 'alice'", "="},
      {"PBS", "top", "top -b -n 1 | head -n 15", "="},
      {"PBS", "grep_g", "grep -H \"termination\" 'g09'/*/*.log", "="},
      {"PBS", "tail_g", "tail -n 3 'g09'/'h2o'/'h2o'.log", "="},
      {"PBS", "ls", "ls -lt 'g09'/'h2o'/*", "="},
      {"ST", "ls", "site:stjobs 42 -ll", "="},
      {"LSF", "bhist", "bhist -l '42'", "="},
      {"LSF", "bqueues", "bqueues", "="},
      {"SGE", "bqueues", "", "="},
      {"SLURM", "uacct", "/home1/share/bin/uacct", "="},
      {"LSF", "thismonth", "/home1/share/bin/thismonth", "="},
      {"PBS", "uacct", "", "="},
  };
  for (const auto& c : cases) {
    for (bool admin : {false, true}) {
      SCOPED_TRACE(std::string(c.kind) + " " + c.button + (admin ? " admin" : " user"));
      // "=" stands for the user text, so LSF bjobs expects the same command twice, while LSF
      // bjobsl gains "-u all" for admin. An empty admin text is a real expectation and not a
      // shorthand.
      std::string expected = admin && std::string(c.admin) != "=" ? c.admin : c.user;
      // The SLURM row of the table holds empty strings, which would mean "no command", so its
      // expectation has to be replaced before the comparison.
      if (std::string(c.kind) == "SLURM" && std::string(c.button) == "bjobs")
        expected = admin ? slurmList : std::string(slurmList) + " | grep 'user1'";
      const MonitorCommand got = MonitorCommandFor(c.button, inputs(c.kind, admin));
      std::string shown = got.text;
      // The route is folded into the text so that one string per table cell covers both. Whatever
      // text comes with the route None is ignored.
      if (got.route == CommandRoute::Site) shown = "site:" + shown;
      if (got.route == CommandRoute::None) shown = "";
      EXPECT_EQ(shown, expected);
      // The other routes leave no mark in the shown text, so a command that came back as
      // RemotePlain or RemoteRaw would pass the comparison above. This pins it to Remote; rfind
      // with position 0 matches only at the start of the string.
      if (!expected.empty() && expected.rfind("site:", 0) != 0) {
        EXPECT_EQ(got.route, CommandRoute::Remote);
      }
    }
  }
}

// Three outcomes are kept apart here: a missing job number gives a Message to show, a value that
// cannot be sent throws RefusedValue, and the rest becomes a command.
TEST(QueueKind, JobNumbersFiltersAndNamesAreCheckedBeforeAnythingIsSent) {
  // An empty job number is asked for by every kind.
  for (const char* kind : kQueueKinds) {
    for (const char* button : {"bkill", "kill"}) {
      SCOPED_TRACE(std::string(kind) + " " + button);
      MonitorInputs in = inputs(kind, false);
      in.jobNo = "";
      const auto got = MonitorCommandFor(button, in);
      EXPECT_EQ(got.route, CommandRoute::Message);
      EXPECT_EQ(got.text, "Enter JobNo");
    }
  }
  struct Refused {
    const char* button;
    // A pointer to member lets each row name the one field it spoils.
    std::string MonitorInputs::*field;
    const char* value;
  };
  // Each button is one whose command uses the spoiled field. The job numbers carry shell syntax,
  // the other fields a control character: tab, \x01, line feed or carriage return.
  const Refused refused[] = {
      {"bkill", &MonitorInputs::jobNo, "42; rm -rf ~"}, {"kill", &MonitorInputs::jobNo, "$(id)"},
      {"bjobs", &MonitorInputs::userFilter, "it\ts"},   {"ps", &MonitorInputs::login, "a\x01b"},
      {"tail_g", &MonitorInputs::jobName, "x\ny"},      {"cat", &MonitorInputs::catFile, "a\rb"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.value);
    MonitorInputs in = inputs("PBS", false);
    // The other fields keep their good values from inputs(), so the exception can be traced to
    // this one.
    in.*r.field = r.value;
    EXPECT_THROW((void)MonitorCommandFor(r.button, in), RefusedValue);
  }
  // A job folder with a blank is quoted, and the plain cat takes only standard output.
  MonitorInputs in = inputs("PBS", false);
  // The first part does not appear in the command: "work" is left out and the path starts at 'job
  // one', just as user1 is missing from the 'g09'/'h2o' paths above.
  in.remoteDirParts = {"work", "job one"};
  const auto cat = MonitorCommandFor("cat", in);
  EXPECT_EQ(cat.route, CommandRoute::RemotePlain);
  EXPECT_EQ(cat.text, "cat 'job one'/'quorva.x'");
  // Advance with admin sends the typed text, for the caller to confirm.
  in.advance = in.admin = true;
  // With both flags set, the job number field holds a whole command line, which comes back
  // unquoted and unchanged under its own route.
  in.jobNo = "uptime; who";
  EXPECT_EQ(MonitorCommandFor("kill", in).route, CommandRoute::RemoteRaw);
  EXPECT_EQ(MonitorCommandFor("kill", in).text, "uptime; who");
  // The filter is the profile's login when it has one.
  EXPECT_EQ(UserFilter("longloginname", "local"), "longlogi");
  EXPECT_EQ(UserFilter("*", "localusername"), "localuse");
  EXPECT_EQ(UserFilter("", "me"), "me");
  MonitorInputs nqs = inputs("NQS", false);
  // NQS shortens the filter further, to six characters: "longlogi" becomes "longlo". The five
  // letters of user1 in the big table are too short to show this.
  nqs.userFilter = "longlogi";
  EXPECT_EQ(MonitorCommandFor("bjobs", nqs).text, "/opt/bin/qstat | grep 'longlo'");
}

TEST(QueueKind, TurbomoleListsItsMethodFolders) {
  MonitorInputs in = inputs("PBS", false);
  in.programBase = "turbomole";
  in.remoteDirParts = {"u", "turbomole", "m"};
  const std::string text = MonitorCommandFor("ls", in).text;
  // The job folder itself must come first and the method folders after it. rfind with position 0
  // gives 0 only when the text starts with this prefix.
  EXPECT_EQ(text.rfind("ls -lt 'turbomole'/'m'/* 'turbomole'/'m'/GasBP-TZVP/* ", 0), 0u);
  EXPECT_NE(text.find("'turbomole'/'m'/SolutionAM1/* "), std::string::npos);
}

}  // namespace
}  // namespace remote
