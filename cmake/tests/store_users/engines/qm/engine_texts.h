#pragma once
namespace qm {
extern std::string TailSample;  // the keyword tail the window shows
extern const int kTailLimit;
extern "C" int tail_hook(void);
inline std::string& TailAlias = TailSample;
TailRecord& tailRecord();
Hooks& hooks();
}
