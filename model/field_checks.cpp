#include "model/field_checks.h"

#include "model/messages.h"
#include "model/number_text.h"

namespace model {

namespace {
bool report(bool ok, const std::string& fieldName) {
  if (!ok && !fieldName.empty()) ShowMessage("Invalid " + fieldName);
  return ok;
}
}  // namespace

bool CheckFloat(const std::string& text, const std::string& fieldName) {
  double value = 0;
  return report(TryStrToFloat(text, value), fieldName);
}

bool CheckInteger(const std::string& text, const std::string& fieldName) {
  return report(IsInteger(text), fieldName);
}

}  // namespace model
