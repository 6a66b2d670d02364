// The window families of the default skin. Each family draws its pictures from one table
// (written as PNG files, or as bitmaps and icons where the file's name ends in ".bmp" or
// ".ico") and gives the INI rows of its windows; a few write files of their own besides.
#pragma once

#include <filesystem>
#include <span>

#include "skin/gen/shapes.h"

namespace skin_gen {

namespace fs = std::filesystem;

struct Family {
  const char* name;
  std::span<const Row> pictures;
  std::span<const IniRow> ini;  // written in this order, each file's sections in the order met
};

// The login panel and the account's windows: registration, settings, player data and the
// reward for completing it.
Family LoginSkin();
// The main window after sign-in: its background and buttons, the quit dialog and the web
// pages among its panels.
Family MainWindowSkin();
// The room window: game classes, rooms and tables, the side panel with the chat, the seat
// heads and the demo games' room folders.
Family RoomSkin();
// The game windows of the module games and the shared game skin's settings dialog.
Family GameSkin();
// The bank and the receipts of gifts.
Family BankSkin();
// The shop, the bag, the props and their dialogs, and the ticket exchange.
Family ShopSkin();
Family MailSkin();
Family TaskSkin();
// The matches (the match list, the sign-up card, the leave-match dialog) and the lucky wheel.
Family MatchSkin();
// The save manager's window.
Family SaveManagerSkin();
// What every window draws from: the message boxes, the scroll bars, the skin folders' names
// and the wait screen's bar.
Family SharedSkin();

// The files besides the tables; each returns false when it cannot write one.
bool WriteFaces(const fs::path& root);          // the chat faces' animations
bool WriteMailEmptyPage(const fs::path& root);  // mail/0.html
bool WriteWheelConfig(const fs::path& root);    // bigwheel/config.lua
bool WriteArrowCursor(const fs::path& path);    // a skin set's common/arrow.cur
bool WriteUpdaterSkin(const fs::path& root);    // the updater's sprite sheets

}  // namespace skin_gen
