// The Help and Tutorial items: the manual pages of the program folder and the product site's
// pages, each opened with the desktop's opener.
#pragma once

#include <string>

namespace ui {
class MenuHandlers;
}

namespace mainwindow {

// The product site and the video site the web pages are on.
inline constexpr const char* kSiteAddress = "https://quorvalen.org";
inline constexpr const char* kVideoSiteAddress = "https://www.youtube.com";

// The handlers of Help > Manual, Web Manual and the home page, and of the Tutorial pages.
void addHelpMenuHandlers(ui::MenuHandlers& handlers);

// What a Help or Tutorial item opens: a file of the program folder or a web address (the
// language decides between the Japanese and the English manual). Empty for another item.
std::string HelpPageOf(const std::string& item, const std::string& appPath,
                       const std::string& language);

}  // namespace mainwindow
