/*
 * Builds a fallback icon from two shipped files for the theme lookup.
 */
#include "ui/qt/app_icon.h"

#include <QApplication>
#include <QIcon>
#include <QString>

namespace ui::qt {

// Paths are plain concatenations, so without the folder's trailing slash both would point
// elsewhere.
void setSuiteWindowIcon(const std::string& programFolder) {
  QIcon shipped;
  for (const char* file :
       {"icons/hicolor/scalable/apps/quorvalen.svg", "icons/hicolor/48x48/apps/quorvalen.png"})
    shipped.addFile(QString::fromStdString(programFolder + file));
  QApplication::setWindowIcon(QIcon::fromTheme("quorvalen", shipped));
}

}  // namespace ui::qt
