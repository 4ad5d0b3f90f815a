// A writer whose charges print around the exact rounding, once on one line and once on the line
// after the format; a reader, a comment and the rounding's own texts are not prints.
#include <string>
#include <vector>

std::string atomLine(const Atom& atom) { return FormatDot("%10.4f", {atom.charge}); }

std::string dataLine(const Atom& a, int serial) {
  return model::FormatDot("%8d %25.15f",
                          {serial, a.charge});
}

void readCharge(Atom& a, const Fields& f) { a.charge = f.real(8); }

// FormatDot("%f", a.charge) would drift.
std::vector<std::string> exactLines(const std::vector<double>& charges) {
  return model::exactChargeTexts(charges, {}, 6);
}
