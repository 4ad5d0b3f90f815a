namespace qm {
std::string TailSample = "";  // the owner's definition
void reset() { TailSample.clear(); }
const int kTailLimit = 8;
TailRecord& tailRecord() { static TailRecord r; return r; }
}
