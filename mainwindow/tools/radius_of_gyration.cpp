#include "mainwindow/tools/radius_of_gyration.h"

#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_geometry.h"

namespace mainwindow::tools {
namespace {

std::string number(double value) {
  std::string text = model::FormatFloatDot("#####0.00", value);
  if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
  return text;
}

}  // namespace

std::string RadiusOfGyrationReport() {
  // The radius takes the centre of mass, which sums the mass on the way.
  const double radius = model::RadiusOfGyration();
  const double mass = model::Store().TotalMass;
  return "Molecular Weight " + number(mass) + "\r\nRadius of Gyration " + number(radius) + "\r\n";
}

}  // namespace mainwindow::tools
